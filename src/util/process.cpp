/*
 * Runs a program through posix_spawnp with three close-on-exec pipes for its standard input,
 * output and error, collects both outputs, then reaps the child. makePipe hands each pipe end to
 * an Fd, and SpawnActions holds the spawn file actions, so each is released when raise throws
 * partway through. The parent must close both ends of the input pipe and the write ends of the
 * output pipes before drain runs, or drain would wait for an end of output that never comes.
 */
#include "util/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "util/fd.h"

extern char** environ;

namespace corvane::util {

namespace {

[[noreturn]] void raise(int error, const std::string& what) {
  throw std::system_error(error, std::generic_category(), what);
}

struct Pipe {
  Fd read, write;
};

void makePipe(Pipe& p, const std::string& program) {
  int fds[2];
  // Close-on-exec keeps these descriptors out of the child. The child still gets its standard
  // streams, because the dup2 copies made at 0, 1 and 2 do not carry the flag.
  if (pipe2(fds, O_CLOEXEC) != 0) raise(errno, "Could not create a pipe to run " + program);
  p.read.reset(fds[0]);
  p.write.reset(fds[1]);
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Reads both pipes until both reach their end.
void drain(Fd& out, Fd& err, std::string& outText, std::string& errText, const std::string& program) {
  std::array<pollfd, 2> fds{pollfd{out.get(), POLLIN, 0}, pollfd{err.get(), POLLIN, 0}};
  std::array<std::string*, 2> sinks{&outText, &errText};
  std::array<Fd*, 2> owners{&out, &err};
  char buffer[65536];
  int open = 2;
  while (open > 0) {
    // A timeout of -1 waits until some descriptor is readable or hung up; a signal only restarts
    // the wait.
    const int ready = poll(fds.data(), fds.size(), -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      raise(errno, "Could not read the output of " + program);
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      // A finished pipe keeps its slot with fd -1, which poll ignores, and revents 0 means nothing
      // happened on that pipe this round.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0) {
        owners[i]->close();
        fds[i].fd = -1;
        --open;
      } else if (errno != EINTR) {
        raise(errno, "Could not read the output of " + program);
      }
    }
  }
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments) {
  Pipe in, out, err;
  makePipe(in, program);
  makePipe(out, program);
  makePipe(err, program);

  SpawnActions actions;
  posix_spawn_file_actions_adddup2(actions.get(), in.read.get(), 0);
  posix_spawn_file_actions_adddup2(actions.get(), out.write.get(), 1);
  posix_spawn_file_actions_adddup2(actions.get(), err.write.get(), 2);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
  if (rc != 0) raise(rc, "Could not run " + program);

  // The child holds its own copies; closing ours lets the reads see the end
  // of output and gives the child an empty standard input.
  in.read.close();
  in.write.close();
  out.write.close();
  err.write.close();

  ProcessResult result;
  drain(out.read, err.read, result.standardOutput, result.standardError, program);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) raise(errno, "Could not wait for " + program);
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else {
    // A status that is neither an exit nor a signal leaves exited false and the code 0.
    result.exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return result;
}

}  // namespace corvane::util
