#!/bin/sh
# Stands in for the corvane command, for the setup program's handling of a
# command that misbehaves; FAKE_CORVANE says how:
#   signal    the command is killed by SIGKILL;
#   no-nul    it writes a module list whose last name has no NUL after it;
#   not-utf8  it writes a module list with a name that is not UTF-8.
list=
while [ "$#" -gt 0 ]; do
  if [ "$1" = "--module-list" ]; then list=$2; fi
  shift
done
case "$FAKE_CORVANE" in
  signal) kill -s KILL $$ ;;
  no-nul) printf 'GI.GModule.Config\000GI.GModule' > "$list" ;;
  not-utf8) printf 'GI.GModule.Config\000GI.GModul\351\000' > "$list" ;;
  *) echo "fake-corvane.sh: FAKE_CORVANE=\"$FAKE_CORVANE\" is none of signal, no-nul, not-utf8" >&2; exit 2 ;;
esac
