-- Preprocesses and parses Haskell modules with GHC's own front end, in one
-- process, without looking for the modules they import. The C preprocessor
-- takes many files in one run wherever that gives what it gives each alone.
--
-- Usage: ParseCheck LIBDIR GHC-FLAGS... -- FILES...
-- Prints every file that fails with the reasons and exits with status 1 when
-- there is one. A file fails when the C preprocessor rejects it, when the
-- preprocessor changes any of its lines other than by leaving out the
-- directives and the branches not taken (a line joined to the next, emptied,
-- shortened by a comment, or holding a macro that expands), when text after a
-- lone carriage return, where the preprocessor ends a line but GHC reading the
-- file would not, is not comment text in what GHC sees, or when GHC does not
-- parse the result. Lines are counted as the preprocessor counts them: a line
-- feed, a carriage return and line feed, or a lone carriage return ends one.
module Main (main) where

import Control.Exception (SomeException, catch, evaluate)
import Control.Monad (forM, forM_, when)
import Control.Monad.IO.Class (liftIO)
import qualified Data.ByteString.Char8 as B
import Data.Char (isAlphaNum, isDigit)
import Data.IORef (newIORef, readIORef, writeIORef)
import Data.List (isPrefixOf)
import qualified Data.Map.Strict as Map
import qualified Data.Set as Set
import GHC (getSession, getSessionDynFlags, noLoc, parseDynamicFlags, runGhc, setSessionDynFlags, unLoc)
import GHC.Data.FastString (mkFastString)
import GHC.Data.StringBuffer (StringBuffer, hGetStringBuffer)
import GHC.Driver.Pipeline (preprocess)
import GHC.Driver.Session (DynFlags (log_action), parseDynamicFilePragma, xopt)
import GHC.Driver.Types (HscEnv (hsc_dflags))
import qualified GHC.LanguageExtensions as LangExt
import qualified GHC.Parser as Parser
import GHC.Parser.Header (getOptions, getOptionsFromFile)
import GHC.Parser.Lexer (ParseResult (..), Token (..), getErrorMessages, lexTokenStream, mkPState, unP)
import GHC.Types.SrcLoc (GenLocated (..), Located, SrcSpan (..), mkRealSrcLoc, realSrcSpanStart, srcLocLine)
import GHC.Utils.Error (ErrorMessages, pprErrMsgBagWithLoc)
import GHC.Utils.Outputable (showSDoc, vcat)
import System.Directory (getTemporaryDirectory, makeAbsolute, removeFile)
import System.Environment (getArgs)
import System.Exit (exitFailure)
import System.IO (hClose, hPutStrLn, openTempFile, stderr)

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
    liftIO $ do
      contents <- forM files $ \file -> (,) file <$> attempt (preprocessorLines <$> B.readFile file)
      let readable = [(file, ls) | (file, Just ls) <- contents]
      together <- preprocessedTogether env dflags [(file, map fst ls) | (file, ls) <- readable]
      pres <- forM files $ \file -> case Map.lookup file together of
        Just pre -> return (file, Right pre)
        Nothing -> (,) file <$> preprocessedAlone env file
      let linesOf = Map.fromList readable
          split = [(file, ls) | (file, Right _) <- pres, Just ls <- [Map.lookup file linesOf]]
          sources = [(file, map fst ls) | (file, ls) <- split]
          sourceOf = Map.fromList sources
          afterCROf = Map.fromList [(file, [n | (n, (_, True)) <- zip [1 ..] ls]) | (file, ls) <- split]
      expected <- takenLines env sources
      fmap concat $ forM pres $ \(file, pre) -> case pre of
        Left errs -> report dflags file errs
        Right (Preprocessed fileFlags output buf) -> do
          let taken = Map.findWithDefault Set.empty file expected
              changed = changedLines file (Map.findWithDefault [] file sourceOf) taken output
              start = mkRealSrcLoc (mkFastString file) 1 1
              afterCR = filter (`Set.member` taken) (Map.findWithDefault [] file afterCROf)
              code
                | null afterCR = []
                | otherwise = case lexTokenStream buf start fileFlags of
                    POk _ tokens -> codeAfterCR file afterCR tokens
                    PFailed _ -> []
          if not (null changed)
            then failWith file "the C preprocessor changes these lines:" changed
            else if not (null code)
              then failWith file "after a lone carriage return, which ends a line for the C preprocessor only, comes code:" code
              else case unP Parser.parseModule (mkPState fileFlags buf start) of
                POk _ _ -> return []
                PFailed st -> report fileFlags file (getErrorMessages st fileFlags)
  when (not (null failed)) exitFailure

failWith :: FilePath -> String -> [String] -> IO [FilePath]
failWith file what descriptions = do
  putStrLn ("FAIL " ++ file)
  putStrLn (what ++ "\n" ++ unlines (take 5 descriptions))
  return [file]

-- The lines among the given ones (each the start of a piece that follows a
-- lone carriage return) on which GHC sees a token that is no comment,
-- described one a line. GHC itself does not end a line at a lone carriage
-- return, so such a piece is meant to be comment text: the rest of a line
-- comment, now one of its own, or part of a block comment.
codeAfterCR :: FilePath -> [Int] -> [Located Token] -> [String]
codeAfterCR file afterCR tokens =
  [file ++ ":" ++ show n ++ ": begins with " ++ show t | n <- afterCR, Just t <- [Map.lookup n firstCode]]
  where
    firstCode = Map.fromListWith (\_ first -> first)
      [(srcLocLine (realSrcSpanStart r), t) | L (RealSrcSpan r _) t <- tokens, not (isComment t)]
    isComment t = case t of
      ITlineComment _ -> True
      ITblockComment _ -> True
      ITdocCommentNext _ -> True
      ITdocCommentPrev _ -> True
      ITdocCommentNamed _ -> True
      ITdocSection _ _ -> True
      ITdocOptions _ -> True
      _ -> False

report :: DynFlags -> FilePath -> ErrorMessages -> IO [FilePath]
report dflags file errs = do
  putStrLn ("FAIL " ++ file)
  putStrLn (showSDoc dflags (vcat (pprErrMsgBagWithLoc errs)))
  return [file]

-- For each file, the numbers of the lines GHC is meant to see: those outside
-- the branches that the preprocessor leaves out, directives aside.
--
-- They are learnt from the preprocessor itself: a copy of the file that keeps
-- the directive lines and replaces every other line by a token naming its
-- number goes through the same preprocessing, and the tokens that come out
-- are the lines meant to be seen. The copies go through it together
-- (linesTogether), each one it leaves out alone.
takenLines :: HscEnv -> [(FilePath, [B.ByteString])] -> IO (Map.Map FilePath (Set.Set Int))
takenLines env sources = do
  dir <- getTemporaryDirectory
  (base, h) <- openTempFile dir "ParseCheck-lines.hs"
  hClose h
  let copies = [(file, base ++ "-" ++ show i ++ ".hs", source) | (i, (file, source)) <- zip [1 :: Int ..] sources]
  forM_ copies $ \(_, copy, source) -> B.writeFile copy (B.unlines (zipWith marked [1 ..] source))
  together <- linesTogether env [(copy, source) | (_, copy, source) <- copies]
  results <- forM copies $ \(file, copy, _) -> case Map.lookup copy together of
    Just out -> return (file, taken out)
    Nothing -> do
      single <- preprocess env copy Nothing Nothing
      case single of
        Right (_, out) -> (,) file . taken . outputLines <$> B.readFile out
        Left _ -> return (file, Set.empty)
  mapM_ (\(_, copy, _) -> removeFile copy) copies
  removeFile base
  return (Map.fromList results)
  where
    marked n line
      | B.isPrefixOf (B.pack "#") line = line
      | otherwise = token n
    taken out = Set.fromList [n | (n, t) <- out, t == token n]

-- The output of many files preprocessed in one run, by file: its lines, each
-- with its number in the file. A file that includes each in turn, with the
-- macros one defines undefined after it, goes through the preprocessor, whose
-- line markers tell the files apart. A file whose directives are not all
-- conditionals and definitions is left out, and so is every file when the run
-- fails or a file defines a macro defined before it; so is a file of which no
-- line comes out. A run that says anything, a warning or an error, is
-- dropped unreported: each file goes on alone, where GHC reports what the
-- preprocessor says of it in its own name. Files are named by absolute
-- paths, as the markers name them.
linesTogether :: HscEnv -> [(FilePath, [B.ByteString])] -> IO (Map.Map FilePath [(Int, B.ByteString)])
linesTogether env files
  | null batched = return Map.empty
  | otherwise = do
      dir <- getTemporaryDirectory
      (batchFile, h) <- openTempFile dir "ParseCheck-batch.hs"
      hClose h
      writeFile batchFile (unlines (concatMap include batched))
      said <- newIORef False
      let quiet = env {hsc_dflags = (hsc_dflags env) {log_action = \_ _ _ _ _ -> writeIORef said True}}
      pre <- preprocess quiet batchFile Nothing Nothing
      removeFile batchFile
      silent <- not <$> readIORef said
      case pre of
        Right (_, out) | silent -> do
          byFile <- outputsByFile <$> B.readFile out
          return $
            if any (elem (B.pack predefined) . map snd) (Map.elems byFile)
              then Map.empty
              else Map.fromList [(file, ls) | (file, _) <- batched, Just ls <- [Map.lookup (B.pack (show file)) byFile]]
        _ -> return Map.empty
  where
    batched = [(file, names) | (file, source) <- files, all (`notElem` "\"\\\n") file, Just names <- [definedNames source]]
    include (file, names) =
      concat [["#ifdef " ++ n, predefined, "#endif"] | n <- names]
        ++ ["#include \"" ++ file ++ "\""] ++ ["#undef " ++ n | n <- names]
    predefined = "corvane_macro_defined_before"
    -- The macros the directives define, when they are all conditionals and
    -- definitions.
    definedNames source = fmap concat $ forM (directives source) $ \d ->
      case B.span isIdentChar (B.dropWhile (== ' ') (B.drop 1 d)) of
        (w, rest)
          | w == B.pack "define" -> Just [B.unpack (B.takeWhile isIdentChar (B.dropWhile (== ' ') rest))]
          | w `elem` map B.pack ["if", "ifdef", "ifndef", "elif", "else", "endif"] -> Just []
        _ -> Nothing
    isIdentChar c = isAlphaNum c || c == '_'
    directives source = [l | l <- source, B.isPrefixOf (B.pack "#") l]

-- A file as preprocessed: the flags its pragmas give, the lines of the output
-- that come from it, each with its number in the file, and the output to
-- parse.
data Preprocessed = Preprocessed DynFlags [(Int, B.ByteString)] StringBuffer

-- A file preprocessed alone, as GHC does.
preprocessedAlone :: HscEnv -> FilePath -> IO (Either ErrorMessages Preprocessed)
preprocessedAlone env file = do
  pre <- preprocess env file Nothing Nothing
  case pre of
    Left errs -> return (Left errs)
    Right (fileFlags, ppFile) -> do
      output <- outputLines <$> B.readFile ppFile
      Right . Preprocessed fileFlags output <$> hGetStringBuffer ppFile

-- The files, given with their lines, preprocessed in one run
-- (linesTogether), each as GHC would preprocess it alone. A preprocessor run
-- per file costs more than the rest of the check of that file. Taken are the files whose pragmas only
-- switch extensions on or off and leave the preprocessor on, so that GHC would
-- run the preprocessor with the same options on each; each gets the flags that
-- the pragmas of its output give, as GHC reads them after preprocessing, and
-- is left to go alone when they do not parse without a warning, which GHC
-- would print. The output to parse holds each line the file gave at its own
-- line, where GHC's own holds line markers in between.
preprocessedTogether :: HscEnv -> DynFlags -> [(FilePath, [B.ByteString])] -> IO (Map.Map FilePath Preprocessed)
preprocessedTogether env dflags files = do
  candidates <- fmap concat $ forM files $ \(file, source) -> do
    found <- attempt $ do
      path <- makeAbsolute file
      opts <- getOptionsFromFile dflags file
      (fileFlags, left, warns) <- parseDynamicFilePragma dflags opts
      return (path, map unLoc opts, fileFlags, null left && null warns)
    return $ case found of
      Just (path, opts, fileFlags, True)
        | all (isPrefixOf "-X") opts && xopt LangExt.Cpp fileFlags -> [(file, path, source)]
      _ -> []
  outputs <- linesTogether env [(path, source) | (_, path, source) <- candidates]
  dir <- getTemporaryDirectory
  fmap (Map.fromList . concat) $ forM candidates $ \(file, path, _) ->
    case Map.lookup path outputs >>= \output -> (,) output <$> placed output of
      Nothing -> return []
      Just (output, text) -> do
        (ppFile, h) <- openTempFile dir "ParseCheck-out.hs"
        B.hPut h (B.unlines text)
        hClose h
        buf <- hGetStringBuffer ppFile
        removeFile ppFile
        flagged <- attempt $ do
          opts <- evaluate (force (getOptions dflags buf file))
          parseDynamicFilePragma dflags opts
        return $ case flagged of
          Just (fileFlags, [], []) -> [(file, Preprocessed fileFlags output buf)]
          _ -> []
  where
    force opts = length (concatMap unLoc opts) `seq` opts
    -- The lines from 1 to the last, each line of the output at its number and
    -- empty lines between; nothing when the numbers do not rise.
    placed output
      | and (zipWith (<) numbers (drop 1 numbers)) && all (>= 1) numbers = Just (go 1 output)
      | otherwise = Nothing
      where
        numbers = map fst output
        go _ [] = []
        go n ls@((m, l) : rest)
          | m == n = l : go (n + 1) rest
          | otherwise = B.empty : go (n + 1) ls

-- The result of an action, or nothing when it throws.
attempt :: IO a -> IO (Maybe a)
attempt act = (Just <$> act) `catch` \e -> const (return Nothing) (e :: SomeException)

token :: Int -> B.ByteString
token n = B.pack ("corvane_line_" ++ show n)

-- The lines of the file that the preprocessor did not pass on unchanged,
-- described one a line, from the file's lines, the numbers of those meant to
-- be seen and the preprocessor's output. Each line meant to be seen must come
-- out of the file as it stands, at its own line; every other line must come
-- out empty or not at all.
changedLines :: FilePath -> [B.ByteString] -> Set.Set Int -> [(Int, B.ByteString)] -> [String]
changedLines file source taken output =
  [d | Just d <- map wrong (zip [1 ..] source)] ++ beyond
  where
    seen = Map.fromListWith (++) [(n, [t]) | (n, t) <- output]
    wrong (n, text)
      | Set.member n taken = case Map.lookup n seen of
          Just [t] | t == text -> Nothing
          got -> Just (describe n text got)
      | otherwise = case Map.lookup n seen of
          Nothing -> Nothing
          Just [t] | B.null t -> Nothing
          got -> Just (describe n text got)
    beyond =
      [ file ++ ":" ++ show n ++ ": past the last line comes " ++ unwords (map (show . B.unpack) (reverse ts))
      | (n, ts) <- Map.toList seen, n > length source, any (not . B.null) ts ]
    describe n text got =
      file ++ ":" ++ show n ++ ": " ++ show (B.unpack text) ++ " becomes " ++ case got of
        Nothing -> "nothing"
        Just ts -> unwords (map (show . B.unpack) (reverse ts))

-- The lines of a file as the C preprocessor reads them: ended by a line feed,
-- a carriage return and line feed, or a lone carriage return; each with
-- whether a lone carriage return ended the line before it.
preprocessorLines :: B.ByteString -> [(B.ByteString, Bool)]
preprocessorLines = go False
  where
    go afterCR text = case B.findIndex (\c -> c == '\n' || c == '\r') text of
      _ | B.null text -> []
      Nothing -> [(text, afterCR)]
      Just i
        | B.index text i == '\n' -> (B.take i text, afterCR) : go False (B.drop (i + 1) text)
        | B.isPrefixOf (B.pack "\r\n") (B.drop i text) -> (B.take i text, afterCR) : go False (B.drop (i + 2) text)
        | otherwise -> (B.take i text, afterCR) : go True (B.drop (i + 1) text)

-- The lines of the preprocessor's output, cut at line feeds.
sourceLines :: B.ByteString -> [B.ByteString]
sourceLines text = case B.split '\n' text of
  ls | not (null ls) && B.null (last ls) -> init ls
  ls -> ls

-- The lines of the preprocessor's output that come from the file it was given
-- (the file named by the first line marker), each with its line number in that
-- file.
outputLines :: B.ByteString -> [(Int, B.ByteString)]
outputLines text = case [name | Just (_, name) <- map lineMarker (sourceLines text)] of
  name : _ -> [(n, l) | (f, n, l) <- markedLines text, f == name]
  [] -> []

-- The lines of the preprocessor's output by the file they come from (its name
-- as the line markers quote it), each with its line number in that file.
outputsByFile :: B.ByteString -> Map.Map B.ByteString [(Int, B.ByteString)]
outputsByFile text = Map.map reverse (Map.fromListWith (++) [(f, [(n, l)]) | (f, n, l) <- markedLines text])

-- The lines of the preprocessor's output after its first line marker, each with
-- the file it comes from and its line number there.
markedLines :: B.ByteString -> [(B.ByteString, Int, B.ByteString)]
markedLines = go Nothing 0 . sourceLines
  where
    go _ _ [] = []
    go current n (l : ls) = case lineMarker l of
      Just (m, name) -> go (Just name) m ls
      Nothing -> case current of
        Just name -> (name, n, l) : go current (n + 1) ls
        Nothing -> go current (n + 1) ls

-- A line marker's line number and file name (quoted as the marker has it).
lineMarker :: B.ByteString -> Maybe (Int, B.ByteString)
lineMarker l = case B.words l of
  hash : num : name : _
    | hash == B.pack "#", B.all isDigit num, Just (m, _) <- B.readInt num -> Just (m, name)
  _ -> Nothing
