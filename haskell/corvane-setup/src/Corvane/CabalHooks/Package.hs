-- | What the configure hooks do with Cabal's package description: check the
-- package that generated text names, make a module list the main library's
-- modules, configure, and switch optimisation off.
module Corvane.CabalHooks.Package
  ( checkPackage
  , configureWithModules
  , packageName
  , packageNameOf
  ) where

import Control.Monad (when)
import Data.String (fromString)
import Data.Text (Text)
import qualified Data.Text as T
import Distribution.Package (PackageIdentifier, pkgName, pkgVersion, unPackageName)
import Distribution.PackageDescription
  ( BuildInfo(..), CondTree(..), GenericPackageDescription(..), HookedBuildInfo, Library(..)
  , PackageDescription(..) )
import Distribution.Pretty (prettyShow)
import Distribution.Simple.Compiler (OptimisationLevel(..))
import Distribution.Simple.Configure (configure)
import Distribution.Simple.LocalBuildInfo (LocalBuildInfo(..))
import Distribution.Simple.Setup (ConfigFlags)

import Corvane.CabalHooks.Command (failWith)

-- | The name of the package that Cabal read.
packageName :: GenericPackageDescription -> Text
packageName = packageNameOf . package . packageDescription

packageNameOf :: PackageIdentifier -> Text
packageNameOf = T.pack . unPackageName . pkgName

-- | Generated text names the package it belongs to, which must be the one
-- being built: a name or version that differs from the package
-- description's ends the run, before anything is written.
checkPackage :: Text -> Text -> PackageIdentifier -> IO ()
checkPackage name version described = do
  disagree "name" name (packageNameOf described)
  disagree "version" version (T.pack (prettyShow (pkgVersion described)))
  where
    disagree field given actual =
      when (given /= actual) $ failWith $
        "setupBinding was given the package " ++ field ++ " " ++ show given ++ ", but the package "
          ++ "description says " ++ show actual ++ ": the generated modules name the package being built."

-- | Cabal's configure of the package with the main library's exposed and
-- autogen modules both the given list (in its order, replacing what the
-- package description listed; everything else unchanged), and its result
-- without optimisation whatever level was asked. A package without a main
-- library ends the run.
configureWithModules :: [Text] -> (GenericPackageDescription, HookedBuildInfo) -> ConfigFlags
                     -> IO LocalBuildInfo
configureWithModules modules (gpd, hooked) flags = do
  node <- maybe noLibrary return (condLibrary gpd)
  let lib = condTreeData node
      names = map (fromString . T.unpack) modules
      patched = lib { exposedModules = names
                    , libBuildInfo = (libBuildInfo lib) { autogenModules = names } }
  lbi <- configure (gpd { condLibrary = Just node { condTreeData = patched } }, hooked) flags
  return lbi { withOptimization = NoOptimisation }
  where
    noLibrary = failWith $
      "The package " ++ T.unpack (packageName gpd) ++ " has no main library (an unnamed library "
        ++ "section) to hold its modules."
