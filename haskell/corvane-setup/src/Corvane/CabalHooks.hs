-- | The setup entries of binding packages and compatibility packages. Each
-- runs Cabal's own setup main on the process's command line, with
-- 'simpleUserHooks' of which only the configure hook is replaced: every
-- other command (build, install, haddock, register, ...) is Cabal's own.
--
-- A binding package's @Setup.hs@:
--
-- > import Corvane.CabalHooks (setupBinding)
-- >
-- > main :: IO ()
-- > main = setupBinding "GLib" "2.0" "gi-glib" "2.0.0" False Nothing [] (Just "gen")
module Corvane.CabalHooks
  ( setupBinding
  , configureDryRun
  , TaggedOverride(..)
  , setupCompatWrapper
  , genCompatModule
  ) where

import Control.Monad (unless)
import Data.List (intercalate, (\\))
import Data.Set (Set)
import qualified Data.Set as Set
import Data.Text (Text)
import qualified Data.Text as T
import Distribution.PackageDescription (GenericPackageDescription(..), PackageDescription(..))
import Distribution.Simple (UserHooks(..), defaultMainWithHooksArgs, simpleUserHooks)
import Distribution.Simple.LocalBuildInfo (LocalBuildInfo(..))
import System.Directory (createDirectoryIfMissing, doesFileExist)
import System.Environment (getArgs)
import System.FilePath ((</>))

import Corvane.CabalHooks.Command
import Corvane.CabalHooks.Compat
import Corvane.CabalHooks.Package

-- | The setup program of a binding package. Its configure hook checks that
-- the package name and version are those of the package description, runs
-- @corvane generate@ (the namespace with every namespace it includes, the
-- package's own overrides file, then the inherited overrides texts), which
-- writes the module tree and the configuration module @GI.<Namespace>.Config@
-- under the output directory (the current directory when there is none), and
-- configures the package with those modules, the configuration module first,
-- as its library's exposed and autogen modules, without optimisation. A
-- failure of the command ends the program with the command's message and
-- status, before Cabal's configure runs.
--
-- Its build, haddock and repl hooks generate again first, from the inputs as
-- they are then (an edited overrides file or Setup.hs, deleted modules); a
-- file whose text is unchanged keeps its time, so GHC recompiles only what
-- changed. When the module list would differ from the one configured, they
-- write nothing and end the program, asking for configure to run again.
setupBinding :: Text            -- ^ namespace
             -> Text            -- ^ namespace version
             -> Text            -- ^ package name
             -> Text            -- ^ package version
             -> Bool            -- ^ verbose
             -> Maybe FilePath  -- ^ the package's own overrides file
             -> [TaggedOverride] -- ^ inherited overrides texts, earlier before later
             -> Maybe FilePath  -- ^ output directory
             -> IO ()
setupBinding ns version name pkgVersion verbose overridesFile inherited outputDir = do
  args <- getArgs
  defaultMainWithHooksArgs hooks args
  where
    request = Request "setupBinding" ns version name pkgVersion overridesFile inherited
    hooks = simpleUserHooks
      { confHook = configureBinding
      , buildHook = \pd lbi uh flags -> regenerate pd lbi >> buildHook simpleUserHooks pd lbi uh flags
      , haddockHook = \pd lbi uh flags -> regenerate pd lbi >> haddockHook simpleUserHooks pd lbi uh flags
      , replHook = \pd lbi uh flags extra -> regenerate pd lbi >> replHook simpleUserHooks pd lbi uh flags extra
      }
    configureBinding (gpd, hooked) flags = do
      checkRequest request outputDir
      checkPackage name pkgVersion (package (packageDescription gpd))
      modules <- runGenerate request verbose outputDir
      lbi <- configureWithModules modules (gpd, hooked) flags
      createDirectoryIfMissing True (bytePath (buildDir lbi))
      writeNameList (configuredModules lbi) modules
      return lbi
    regenerate pd lbi = do
      checkPackage name pkgVersion (package pd)
      let recorded = configuredModules lbi
      present <- doesFileExist (bytePath recorded)
      unless present $ failWith $ "The module list that configure recorded, " ++ show recorded
        ++ ", is missing: " ++ configureAgain pd
      changed <- runRegenerate request verbose outputDir recorded
      case changed of
        Nothing -> return ()
        Just modules -> do
          before <- readNameList recorded
          failWith $ "The module list of " ++ T.unpack (packageNameOf (package pd))
            ++ " is not the one it was configured with (" ++ difference before modules ++ "): "
            ++ configureAgain pd

-- | Where the configure hook of a binding package records its module list,
-- for the build to compare with.
configuredModules :: LocalBuildInfo -> FilePath
configuredModules lbi = buildDir lbi </> "corvane-modules"

-- | How to configure a package again, with either tool.
configureAgain :: PackageDescription -> String
configureAgain pd =
  "configure it again (with cabal, touch " ++ T.unpack (packageNameOf (package pd)) ++ ".cabal first; "
    ++ "with runghc Setup.hs, run its configure)."

-- | The names added and removed, a few of each.
difference :: [Text] -> [Text] -> String
difference before after =
  intercalate "; " (part "added" (after \\ before) ++ part "removed" (before \\ after))
  where
    part _ [] = []
    part what names =
      let shown = map T.unpack (take 3 names)
          more = length names - length shown
      in [what ++ ": " ++ intercalate ", " shown ++ (if more > 0 then ", and " ++ show more ++ " more" else "")]

-- | What 'setupBinding' would generate, without writing anything: the
-- package's module list as its configure step lists it, and the namespaces
-- the modules depend on.
configureDryRun :: Text -> Text -> Text -> Text -> Maybe FilePath -> [TaggedOverride]
                -> IO ([Text], Set Text)
configureDryRun ns version name pkgVersion overridesFile inherited = do
  (modules, dependencies) <-
    runModules (Request "configureDryRun" ns version name pkgVersion overridesFile inherited)
  return (modules, Set.fromList dependencies)

-- | The setup program of a compatibility package, whose modules re-export
-- the modules of the same names from the package that now holds them. Its
-- configure hook writes a module for each name (with its directories, under
-- the main library's first source directory, or the package's folder when
-- it names none) and configures the package with those modules as its
-- library's exposed and autogen modules, without optimisation.
setupCompatWrapper :: Text   -- ^ the package that holds the modules
                   -> [Text] -- ^ the modules' names
                   -> IO ()
setupCompatWrapper target modules = do
  args <- getArgs
  defaultMainWithHooksArgs simpleUserHooks { confHook = configureCompat } args
  where
    configureCompat (gpd, hooked) flags = do
      writeCompatModules target modules gpd
      configureWithModules modules (gpd, hooked) flags
