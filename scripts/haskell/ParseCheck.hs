-- Preprocesses and parses Haskell modules with GHC's own front end, in one
-- process, without looking for the modules they import.
--
-- Usage: ParseCheck LIBDIR GHC-FLAGS... -- FILES...
-- Prints every file that does not parse with GHC's messages and exits with
-- status 1 when there is one.
module Main (main) where

import Control.Monad (forM, when)
import Control.Monad.IO.Class (liftIO)
import GHC (getSession, getSessionDynFlags, noLoc, parseDynamicFlags, runGhc, setSessionDynFlags, unLoc)
import GHC.Data.FastString (mkFastString)
import GHC.Data.StringBuffer (hGetStringBuffer)
import GHC.Driver.Pipeline (preprocess)
import GHC.Driver.Session (DynFlags)
import qualified GHC.Parser as Parser
import GHC.Parser.Lexer (ParseResult (..), getErrorMessages, mkPState, unP)
import GHC.Types.SrcLoc (mkRealSrcLoc)
import GHC.Utils.Error (ErrorMessages, pprErrMsgBagWithLoc)
import GHC.Utils.Outputable (showSDoc, vcat)
import System.Environment (getArgs)
import System.Exit (exitFailure)
import System.IO (hPutStrLn, stderr)

main :: IO ()
main = do
  args <- getArgs
  case args of
    libdir : rest | (flags, "--" : files) <- break (== "--") rest -> check libdir flags files
    _ -> hPutStrLn stderr "usage: ParseCheck LIBDIR GHC-FLAGS... -- FILES..." >> exitFailure

check :: FilePath -> [String] -> [FilePath] -> IO ()
check libdir flags files = do
  failed <- runGhc (Just libdir) $ do
    dflags0 <- getSessionDynFlags
    (dflags, leftover, _) <- parseDynamicFlags dflags0 (map noLoc flags)
    when (not (null leftover)) $ liftIO $ do
      hPutStrLn stderr ("ParseCheck: unknown flags: " ++ unwords (map unLoc leftover))
      exitFailure
    _ <- setSessionDynFlags dflags
    env <- getSession
    liftIO $ fmap concat $ forM files $ \file -> do
      pre <- preprocess env file Nothing Nothing
      case pre of
        Left errs -> report dflags file errs
        Right (fileFlags, ppFile) -> do
          buf <- hGetStringBuffer ppFile
          let start = mkRealSrcLoc (mkFastString file) 1 1
          case unP Parser.parseModule (mkPState fileFlags buf start) of
            POk _ _ -> return []
            PFailed st -> report fileFlags file (getErrorMessages st fileFlags)
  when (not (null failed)) exitFailure

report :: DynFlags -> FilePath -> ErrorMessages -> IO [FilePath]
report dflags file errs = do
  putStrLn ("FAIL " ++ file)
  putStrLn (showSDoc dflags (vcat (pprErrMsgBagWithLoc errs)))
  return [file]
