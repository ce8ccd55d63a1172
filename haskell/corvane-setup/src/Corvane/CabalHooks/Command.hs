-- | Running the corvane command, which does all of a binding package's
-- generation: the command is @corvane@ on the @PATH@, or the program that the
-- environment variable @CORVANE_COMMAND@ names. Texts that may hold any
-- character travel through temporary files: the inherited overrides texts
-- with their tags as netstrings, the lists the command writes as names each
-- followed by a NUL byte.
module Corvane.CabalHooks.Command
  ( TaggedOverride(..)
  , Request(..)
  , runGenerate
  , runModules
  , failWith
  ) where

import Control.Exception (bracket, try)
import qualified Data.ByteString as B
import qualified Data.ByteString.Char8 as B8
import Data.Char (chr)
import Data.Text (Text)
import Data.Text.Encoding (decodeUtf8, encodeUtf8)
import System.Directory (getTemporaryDirectory, removeFile)
import System.Environment (lookupEnv)
import System.Exit (ExitCode(..), exitWith)
import System.IO (hClose, hPutStrLn, openBinaryTempFile, stderr)
import System.IO.Error (ioeGetErrorString)
import System.Process (rawSystem)

-- | An overrides text with the place it came from; the tag appears only in
-- the message of a text that does not parse.
data TaggedOverride = TaggedOverride
  { overrideTag :: Text
  , overrideText :: Text
  } deriving (Eq, Show)

-- | What a binding package is generated from.
data Request = Request
  { reqNamespace :: Text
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
  withRequestArgs request $ \args ->
    withTempFile $ \moduleList -> do
      runCorvane $ ["generate"] ++ args ++ ["--module-list", moduleList]
        ++ ["--verbose" | verbose] ++ maybe [] (\dir -> ["--output", dir]) outputDir
      readNameList moduleList

-- | @corvane modules@: the package's module list and the namespaces its
-- modules depend on, nothing written.
runModules :: Request -> IO ([Text], [Text])
runModules request =
  withRequestArgs request $ \args ->
    withTempFile $ \moduleList ->
      withTempFile $ \dependencyList -> do
        runCorvane $ ["modules"] ++ args
          ++ ["--module-list", moduleList, "--dependency-list", dependencyList]
        (,) <$> readNameList moduleList <*> readNameList dependencyList

-- | The arguments that say what to generate, the inherited texts in a
-- temporary file for as long as the action runs.
withRequestArgs :: Request -> ([String] -> IO a) -> IO a
withRequestArgs request action =
  withTempFile $ \tagged -> do
    B.writeFile tagged (B.concat (concatMap taggedNetstrings (reqInherited request)))
    action $ map argument [reqNamespace request, reqVersion request]
      ++ ["--package", argument (reqPackageName request)]
      ++ ["--package-version", argument (reqPackageVersion request)]
      ++ maybe [] (\file -> ["--overrides", file]) (reqOverridesFile request)
      ++ ["--inherit-tagged", tagged]
  where
    taggedNetstrings t = [netstring (overrideTag t), netstring (overrideText t)]
    netstring text =
      let bytes = encodeUtf8 text
      in B.concat [B8.pack (show (B.length bytes)), B8.pack ":", bytes, B8.pack ","]

-- | A text as a command-line argument of its UTF-8 bytes, whatever the
-- locale: GHC encodes the characters U+DC80 to U+DCFF of an argument as the
-- bytes 0x80 to 0xFF.
argument :: Text -> String
argument = map byte . B.unpack . encodeUtf8
  where
    byte b
      | b < 0x80 = chr (fromIntegral b)
      | otherwise = chr (0xDC00 + fromIntegral b)

-- | The names of a list that the command wrote, each followed by a NUL.
readNameList :: FilePath -> IO [Text]
readNameList path = map decodeUtf8 . dropLast . B.split 0 <$> B.readFile path
  where
    dropLast names = if null names then [] else init names

-- | A new empty file in the temporary directory, removed when the action
-- ends.
withTempFile :: (FilePath -> IO a) -> IO a
withTempFile action = do
  dir <- getTemporaryDirectory
  bracket (openBinaryTempFile dir "corvane-setup") (removeFile . fst) $ \(path, handle) -> do
    hClose handle
    action path

-- | Runs the command; a failure ends the setup program with the command's
-- own status, its message being on standard error already.
runCorvane :: [String] -> IO ()
runCorvane args = do
  variable <- lookupEnv "CORVANE_COMMAND"
  let (command, origin) = case variable of
        Just named | not (null named) -> (named, "named by CORVANE_COMMAND")
        _ -> ("corvane", "looked up on the PATH")
  result <- try (rawSystem command args)
  case result of
    Right ExitSuccess -> return ()
    Right failure -> exitWith failure
    Left err -> failWith $ "Cannot run the corvane command " ++ show command ++ " (" ++ origin ++ "): "
      ++ ioeGetErrorString err

-- | Ends the setup program with the message, one line on standard error, and
-- status 1, as the command ends on a fatal error.
failWith :: String -> IO a
failWith message = hPutStrLn stderr message >> exitWith (ExitFailure 1)
