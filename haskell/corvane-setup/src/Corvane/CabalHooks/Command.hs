-- | Running the corvane command, which does all of a binding package's
-- generation: the command is @corvane@ on the @PATH@, or the program that the
-- environment variable @CORVANE_COMMAND@ names. Texts that may hold any
-- character travel through temporary files: the inherited overrides texts
-- with their tags as netstrings, the lists the command writes as names each
-- followed by a NUL byte. Texts and paths reach it as their bytes, whatever
-- the locale.
module Corvane.CabalHooks.Command
  ( TaggedOverride(..)
  , Request(..)
  , runGenerate
  , runRegenerate
  , runModules
  , checkRequest
  , readNameList
  , writeNameList
  , bytePath
  , failWith
  ) where

import Control.Exception (bracket, try)
import Control.Monad (when)
import qualified Data.ByteString as B
import qualified Data.ByteString.Char8 as B8
import Data.Char (chr, ord)
import Data.Text (Text)
import qualified Data.Text as T
import Data.Text.Encoding (decodeUtf8', encodeUtf8)
import System.Directory (getTemporaryDirectory, removeFile)
import System.Environment (lookupEnv)
import System.Exit (ExitCode(..), exitWith)
import System.IO (hClose, hFlush, openBinaryTempFile, stderr, stdout)
import System.IO.Error (ioeGetErrorString)
import System.Process (rawSystem)

-- | An overrides text with the place it came from; the tag appears only in
-- the message of a text that does not parse.
data TaggedOverride = TaggedOverride
  { overrideTag :: Text
  , overrideText :: Text
  } deriving (Eq, Show)

-- | What a binding package is generated from, and the entry that was given
-- it (for messages).
data Request = Request
  { reqEntry :: String
  , reqNamespace :: Text
  , reqVersion :: Text
  , reqPackageName :: Text
  , reqPackageVersion :: Text
  , reqOverridesFile :: Maybe FilePath
  , reqInherited :: [TaggedOverride]
  }

-- | @corvane generate@: writes the module tree and the configuration module
-- under the output directory; returns the package's module list, the
-- configuration module first.
runGenerate :: Request -> Bool -> Maybe FilePath -> IO [Text]
runGenerate request verbose outputDir =
  either return return =<< generate request verbose outputDir Nothing

-- | @corvane generate@ told the module list to expect (a file of names each
-- followed by a NUL): Nothing when it wrote the modules, the list it made
-- instead when that differs, nothing written.
runRegenerate :: Request -> Bool -> Maybe FilePath -> FilePath -> IO (Maybe [Text])
runRegenerate request verbose outputDir expected =
  either (const Nothing) Just <$> generate request verbose outputDir (Just expected)

-- | Left the module list written, Right the one that differs from the
-- expected list (status 3 of the command).
generate :: Request -> Bool -> Maybe FilePath -> Maybe FilePath -> IO (Either [Text] [Text])
generate request verbose outputDir expected =
  withRequestArgs request outputDir $ \command args ->
    withTempFile $ \moduleList -> do
      changed <- runCorvane command (maybe [] (const [3]) expected) $
        ["generate"] ++ args ++ ["--module-list", bytePath moduleList]
          ++ ["--verbose" | verbose] ++ maybe [] (\dir -> ["--output", bytePath dir]) outputDir
          ++ maybe [] (\file -> ["--expect-modules", bytePath file]) expected
      modules <- readCommandList command "module list" moduleList
      return (if changed == Just 3 then Right modules else Left modules)

-- | @corvane modules@: the package's module list and the namespaces its
-- modules depend on, nothing written.
runModules :: Request -> IO ([Text], [Text])
runModules request =
  withRequestArgs request Nothing $ \command args ->
    withTempFile $ \moduleList ->
      withTempFile $ \dependencyList -> do
        _ <- runCorvane command [] $ ["modules"] ++ args
          ++ ["--module-list", bytePath moduleList, "--dependency-list", bytePath dependencyList]
        (,) <$> readCommandList command "module list" moduleList
            <*> readCommandList command "dependency list" dependencyList

-- | The command to run, and the arguments that say what to generate, with
-- the inherited texts in a temporary file for as long as the action runs;
-- the request is checked first.
withRequestArgs :: Request -> Maybe FilePath -> (Command -> [String] -> IO a) -> IO a
withRequestArgs request outputDir action = do
  checkRequest request outputDir
  command <- findCommand
  withTempFile $ \tagged -> do
    B.writeFile tagged (B.concat (concatMap taggedNetstrings (reqInherited request)))
    action command $ map argument [reqNamespace request, reqVersion request]
      ++ ["--package", argument (reqPackageName request)]
      ++ ["--package-version", argument (reqPackageVersion request)]
      ++ maybe [] (\file -> ["--overrides", bytePath file]) (reqOverridesFile request)
      ++ ["--inherit-tagged", bytePath tagged]
  where
    taggedNetstrings t = [netstring (overrideTag t), netstring (overrideText t)]
    netstring text =
      let bytes = encodeUtf8 text
      in B.concat [B8.pack (show (B.length bytes)), B8.pack ":", bytes, B8.pack ","]

-- | A text or path of the request that holds a NUL ends the run: a
-- command-line argument ends at its first NUL, and would name something
-- else.
checkRequest :: Request -> Maybe FilePath -> IO ()
checkRequest request outputDir =
  mapM_ noNul $
    [ ("namespace", reqNamespace request), ("version", reqVersion request)
    , ("package name", reqPackageName request), ("package version", reqPackageVersion request) ]
    ++ [("overrides file", T.pack file) | Just file <- [reqOverridesFile request]]
    ++ [("output directory", T.pack dir) | Just dir <- [outputDir]]
  where
    noNul (what, text) =
      when (T.any (== '\0') text) $ failWith $
        reqEntry request ++ " was given the " ++ what ++ " " ++ show text ++ ", which holds a NUL character."

-- | A text as a command-line argument of its UTF-8 bytes, whatever the
-- locale: GHC encodes the characters U+DC80 to U+DCFF of an argument or a
-- path as the bytes 0x80 to 0xFF.
argument :: Text -> String
argument = map byteChar . B.unpack . encodeUtf8

-- | A path as its bytes, whatever the locale: the characters that GHC made
-- of bytes it could not decode (U+DC80 to U+DCFF) stay those bytes, every
-- other character becomes its UTF-8 bytes. Under a locale that cannot
-- encode a character of the path (the C locale, a path from the package's
-- Setup.hs or .cabal file), the path is still the one its text spells.
bytePath :: FilePath -> FilePath
bytePath = concatMap char
  where
    char c
      | isByteChar c || ord c < 0x80 = [c]
      | otherwise = argument (T.singleton c)

byteChar :: (Integral a) => a -> Char
byteChar b
  | b < 0x80 = chr (fromIntegral b)
  | otherwise = chr (0xDC00 + fromIntegral b)

isByteChar :: Char -> Bool
isByteChar c = ord c >= 0xDC80 && ord c <= 0xDCFF

-- | The names of a list of names each followed by a NUL; Left says what is
-- wrong with it.
decodeNameList :: B.ByteString -> Either String [Text]
decodeNameList bytes
  | not (B.null bytes) && B.last bytes /= 0 = Left "whose last name does not end with a NUL byte"
  | otherwise = case decodeUtf8' bytes of
      Left _ -> Left "that is not UTF-8"
      Right text -> Right (init (T.splitOn (T.singleton '\0') text))

-- | The names of a list that the command wrote, refused before anything
-- uses them when the command wrote something else.
readCommandList :: Command -> String -> FilePath -> IO [Text]
readCommandList command what path = do
  bytes <- B.readFile path
  case decodeNameList bytes of
    Right names -> return names
    Left wrong -> failWith $ "The corvane command " ++ describe command ++ " wrote a " ++ what ++ " " ++ wrong ++ "."

-- | A list of names as the command writes them; a file in another form ends
-- the run, naming it.
readNameList :: FilePath -> IO [Text]
readNameList path = do
  bytes <- B.readFile (bytePath path)
  either (\wrong -> failWith ("The list of names " ++ show path ++ " is one " ++ wrong ++ "."))
         return (decodeNameList bytes)

writeNameList :: FilePath -> [Text] -> IO ()
writeNameList path names = B.writeFile (bytePath path) (B.concat [encodeUtf8 n `B.snoc` 0 | n <- names])

-- | A new empty file in the temporary directory, removed when the action
-- ends.
withTempFile :: (FilePath -> IO a) -> IO a
withTempFile action = do
  dir <- getTemporaryDirectory
  bracket (openBinaryTempFile dir "corvane-setup") (removeFile . fst) $ \(path, handle) -> do
    hClose handle
    action path

-- | The program to run and where it came from.
data Command = Command FilePath String

describe :: Command -> String
describe (Command program origin) = show program ++ " (" ++ origin ++ ")"

findCommand :: IO Command
findCommand = do
  variable <- lookupEnv "CORVANE_COMMAND"
  return $ case variable of
    Just named | not (null named) -> Command named "named by CORVANE_COMMAND"
    _ -> Command "corvane" "looked up on the PATH"

-- | Runs the command. A failure ends the setup program with the command's
-- own status, its message being on standard error already, but for the
-- statuses that the caller handles, which are returned. A command that
-- cannot be started, or that a signal ends, ends it with one line.
runCorvane :: Command -> [Int] -> [String] -> IO (Maybe Int)
runCorvane command@(Command program _) handled args = do
  result <- try (rawSystem (bytePath program) args)
  case result of
    Right ExitSuccess -> return Nothing
    Right (ExitFailure status)
      | status `elem` handled -> return (Just status)
      | status < 0 -> failWith $ "The corvane command " ++ describe command ++ " was ended by signal "
          ++ show (negate status) ++ signalName (negate status) ++ "."
      | otherwise -> exitWith (ExitFailure status)
    Left err -> failWith $ "Cannot run the corvane command " ++ describe command ++ ": " ++ ioeGetErrorString err

-- | The name of a signal of Linux, in parentheses after a blank.
signalName :: Int -> String
signalName n = maybe "" (\name -> " (" ++ name ++ ")") (lookup n names)
  where
    names = zip [1 ..] ["SIGHUP", "SIGINT", "SIGQUIT", "SIGILL", "SIGTRAP", "SIGABRT", "SIGBUS", "SIGFPE",
                        "SIGKILL", "SIGUSR1", "SIGSEGV", "SIGUSR2", "SIGPIPE", "SIGALRM", "SIGTERM",
                        "SIGSTKFLT", "SIGCHLD", "SIGCONT", "SIGSTOP", "SIGTSTP", "SIGTTIN", "SIGTTOU",
                        "SIGURG", "SIGXCPU", "SIGXFSZ", "SIGVTALRM", "SIGPROF", "SIGWINCH", "SIGIO",
                        "SIGPWR", "SIGSYS"]

-- | Ends the setup program with the message, one line on standard error, and
-- status 1, as the command ends on a fatal error. The message is written as
-- UTF-8 whatever the locale, the bytes of a path as they are.
failWith :: String -> IO a
failWith message = do
  hFlush stdout
  B.hPut stderr (B.concat (map bytes (message ++ "\n")))
  exitWith (ExitFailure 1)
  where
    bytes c
      | isByteChar c = B.singleton (fromIntegral (ord c - 0xDC00))
      | otherwise = encodeUtf8 (T.singleton c)
