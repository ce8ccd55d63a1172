{-# LANGUAGE CPP #-}
{-# LANGUAGE OverloadedStrings #-}
-- | The modules of a compatibility package: each re-exports the module of
-- the same name from the package that now holds it.
module Corvane.CabalHooks.Compat
  ( genCompatModule
  , writeCompatModules
  ) where

import Control.Monad (forM_, unless, when)
import qualified Data.ByteString as B
import Data.Char (isAsciiLower, isAsciiUpper, isDigit)
import Data.List (nub, (\\))
import Data.Text (Text)
import qualified Data.Text as T
import Data.Text.Encoding (encodeUtf8)
import Distribution.PackageDescription
  ( BuildInfo(..), CondTree(..), GenericPackageDescription(..), Library(..) )
#if MIN_VERSION_Cabal(3,5,0)
import Distribution.Utils.Path (getSymbolicPath)
#endif
import System.Directory (createDirectoryIfMissing, doesFileExist)
import System.FilePath (joinPath, takeDirectory, (<.>), (</>))

import Corvane.CabalHooks.Command (bytePath, failWith)
import Corvane.CabalHooks.Package (packageName)

-- | The re-export module of a module of the package: ten lines, each ended
-- by a line feed, linking to the package's page on the package index.
genCompatModule :: Text -- ^ the package that holds the module
                -> Text -- ^ the module's name
                -> Text
genCompatModule target name = T.unlines
  [ "{-# LANGUAGE PackageImports #-}"
  , "{- | This is a backwards-compatibility module re-exporting the contents of the "
  , name <> " module in the " <> link <> " package."
  , ""
  , "The link below will take you to the relevant entry in the " <> link <> " documentation."
  , "-}"
  , "module " <> name <> " ("
  , "  module X) where"
  , ""
  , "import \"" <> target <> "\" " <> name <> " as X"
  ]
  where
    link = "[" <> target <> "](https://hackage.haskell.org/package/" <> target <> ")"

-- | Writes the re-export module of every name, as UTF-8, under the main
-- library's first source directory (where Cabal looks for its modules), or
-- the package's folder when it names none; a file that holds its text
-- already is left alone, and keeps its time. Every name is checked before
-- the first file is written: a target that is not a package name (it is
-- written into each module's import), or that is the package being
-- configured (each module would import itself), a name that is not a
-- Haskell module name in ASCII (so that it names a file under the source
-- directory, whatever the tools), the name Setup (whose file is the
-- package's setup program) and a name given twice (it would be listed twice
-- among the library's modules) end the run.
writeCompatModules :: Text -> [Text] -> GenericPackageDescription -> IO ()
writeCompatModules target names gpd = do
  unless (isPackageName target) $ failWith $
    "The package name " ++ show target ++ " given to setupCompatWrapper is not a package name (components "
      ++ "of ASCII letters and digits joined by \"-\", each holding a letter)."
  when (target == packageName gpd) $ failWith $
    "The package " ++ show target ++ " is the one being configured: a compatibility package re-exports "
      ++ "the modules of another package."
  forM_ names $ \name -> do
    unless (all isComponent (T.splitOn "." name)) $ failWith $
      "The module name " ++ show name ++ " is not a Haskell module name (dot-separated components of "
        ++ "ASCII letters, digits, underscores and apostrophes, each starting with an upper-case letter)."
    when (name == "Setup") $ failWith
      "The module name \"Setup\" would write Setup.hs, the place of the package's setup program."
  case names \\ nub names of
    twice : _ -> failWith $ "The module name " ++ show twice ++ " is given twice."
    [] -> return ()
  forM_ names $ \name -> do
    let file = bytePath (sourceDirectory gpd </> joinPath (map T.unpack (T.splitOn "." name)) <.> "hs")
        text = encodeUtf8 (genCompatModule target name)
    createDirectoryIfMissing True (takeDirectory file)
    exists <- doesFileExist file
    same <- if exists then (== text) <$> B.readFile file else return False
    unless same $ B.writeFile file text
  where
    isComponent c = case T.uncons c of
      Just (first, rest) -> isAsciiUpper first && T.all isRest rest
      Nothing -> False
    isRest x = isAsciiUpper x || isAsciiLower x || isDigit x || x == '_' || x == '\''

-- | Components of ASCII letters and digits joined by "-", each holding a
-- letter: the package names that Cabal and the package index take.
isPackageName :: Text -> Bool
isPackageName = all component . T.splitOn "-"
  where
    component c = not (T.null c) && T.all isAlnum c && T.any isLetter c
    isLetter x = isAsciiUpper x || isAsciiLower x
    isAlnum x = isLetter x || isDigit x

-- | The main library's first source directory, or the package's folder
-- ("."). Only the unconditional part of the library counts.
sourceDirectory :: GenericPackageDescription -> FilePath
sourceDirectory gpd = case condLibrary gpd of
  Just node | dir : _ <- sourceDirs (libBuildInfo (condTreeData node)) -> dir
  _ -> "."
  where
#if MIN_VERSION_Cabal(3,5,0)
    sourceDirs = map getSymbolicPath . hsSourceDirs
#else
    sourceDirs = hsSourceDirs
#endif
