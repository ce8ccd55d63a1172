-- Preprocesses and parses Haskell modules with GHC's own front end, in one
-- process, without looking for the modules they import.
--
-- Usage: ParseCheck LIBDIR GHC-FLAGS... -- FILES...
-- Prints every file that fails with the reasons and exits with status 1 when
-- there is one. A file fails when the C preprocessor rejects it, when the
-- preprocessor changes any of its lines other than by leaving out the
-- directives and the branches not taken (a line joined to the next, split,
-- emptied, shortened by a comment, or holding a macro that expands), or when
-- GHC does not parse the result.
module Main (main) where

import Control.Monad (forM, when)
import Control.Monad.IO.Class (liftIO)
import qualified Data.ByteString.Char8 as B
import Data.Char (isDigit)
import qualified Data.Map.Strict as Map
import GHC (getSession, getSessionDynFlags, noLoc, parseDynamicFlags, runGhc, setSessionDynFlags, unLoc)
import GHC.Data.FastString (mkFastString)
import GHC.Data.StringBuffer (hGetStringBuffer)
import GHC.Driver.Pipeline (preprocess)
import GHC.Driver.Session (DynFlags)
import GHC.Driver.Types (HscEnv)
import qualified GHC.Parser as Parser
import GHC.Parser.Lexer (ParseResult (..), getErrorMessages, mkPState, unP)
import GHC.Types.SrcLoc (mkRealSrcLoc)
import GHC.Utils.Error (ErrorMessages, pprErrMsgBagWithLoc)
import GHC.Utils.Outputable (showSDoc, vcat)
import System.Directory (removeFile)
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
          changed <- changedLines env file ppFile
          if not (null changed)
            then do
              putStrLn ("FAIL " ++ file)
              putStrLn ("the C preprocessor changes these lines:\n" ++ unlines (take 5 changed))
              return [file]
            else do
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

-- The lines of the file that the preprocessor (its output in ppFile) did not
-- pass on unchanged, described one a line.
--
-- Which lines a branch not taken leaves out is learnt from the preprocessor
-- itself: a copy of the file that keeps the directive lines and replaces every
-- other line by a token naming its number goes through the same
-- preprocessing, and the tokens that come out are the lines GHC is meant to
-- see. Each of these must come out of the file itself as it stands, at its own
-- line, and every other line must come out empty or not at all. Line numbers
-- are read from the preprocessor's line markers.
changedLines :: HscEnv -> FilePath -> FilePath -> IO [String]
changedLines env file ppFile = do
  source <- sourceLines <$> B.readFile file
  let markedFile = ppFile ++ "-lines.hs"
  B.writeFile markedFile (B.unlines (zipWith marked [1 ..] source))
  pre <- preprocess env markedFile Nothing Nothing
  removeFile markedFile
  case pre of
    Left _ -> return ["the copy with line tokens does not preprocess"]
    Right (_, markedOut) -> do
      kept <- outputLines <$> B.readFile markedOut
      output <- outputLines <$> B.readFile ppFile
      let byLine ls = Map.fromListWith (++) [(n, [t]) | (n, t) <- ls]
          keptLines = byLine kept
          seen = byLine output
          taken n = Map.lookup n keptLines == Just [token n]
          count = length source
          wrong (n, text)
            | taken n = case Map.lookup n seen of
                Just [t] | t == text -> Nothing
                got -> Just (describe n text got)
            | otherwise = case Map.lookup n seen of
                Nothing -> Nothing
                Just [t] | B.null t -> Nothing
                got -> Just (describe n text got)
          beyond =
            [ file ++ ":" ++ show n ++ ": past the last line comes " ++ unwords (map (show . B.unpack) (reverse ts))
            | (n, ts) <- Map.toList seen, n > count, any (not . B.null) ts ]
      return ([d | Just d <- map wrong (zip [1 ..] source)] ++ beyond)
  where
    marked n line
      | B.isPrefixOf (B.pack "#") line = line
      | otherwise = token n
    token n = B.pack ("corvane_line_" ++ show (n :: Int))
    describe n text got =
      file ++ ":" ++ show n ++ ": " ++ show (B.unpack text) ++ " becomes " ++ case got of
        Nothing -> "nothing"
        Just ts -> unwords (map (show . B.unpack) (reverse ts))

-- The lines of a file, cut at line feeds only.
sourceLines :: B.ByteString -> [B.ByteString]
sourceLines text = case B.split '\n' text of
  ls | not (null ls) && B.null (last ls) -> init ls
  ls -> ls

-- The lines of the preprocessor's output that come from the file it was given
-- (the file named by the first line marker), each with its line number in that
-- file.
outputLines :: B.ByteString -> [(Int, B.ByteString)]
outputLines = go Nothing Nothing 0 . sourceLines
  where
    go _ _ _ [] = []
    go mainFile current n (l : ls) = case lineMarker l of
      Just (m, name) -> go (maybe (Just name) Just mainFile) (Just name) m ls
      Nothing
        | current /= Nothing && current == mainFile -> (n, l) : go mainFile current (n + 1) ls
        | otherwise -> go mainFile current (n + 1) ls
    lineMarker l = case B.words l of
      hash : num : name : _
        | hash == B.pack "#", B.all isDigit num, Just (m, _) <- B.readInt num -> Just (m, name)
      _ -> Nothing
