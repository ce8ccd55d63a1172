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

import Data.Set (Set)
import qualified Data.Set as Set
import Data.Text (Text)
import Distribution.Simple (UserHooks(..), defaultMainWithHooksArgs, simpleUserHooks)
import System.Environment (getArgs)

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
  defaultMainWithHooksArgs simpleUserHooks { confHook = configureBinding } args
  where
    request = Request ns version name pkgVersion overridesFile inherited
    configureBinding (gpd, hooked) flags = do
      checkPackage name pkgVersion gpd
      modules <- runGenerate request verbose outputDir
      configureWithModules modules (gpd, hooked) flags

-- | What 'setupBinding' would generate, without writing anything: the
-- package's module list as its configure step lists it, and the namespaces
-- the modules depend on.
configureDryRun :: Text -> Text -> Text -> Text -> Maybe FilePath -> [TaggedOverride]
                -> IO ([Text], Set Text)
configureDryRun ns version name pkgVersion overridesFile inherited = do
  (modules, dependencies) <- runModules (Request ns version name pkgVersion overridesFile inherited)
  return (modules, Set.fromList dependencies)

-- | The setup program of a compatibility package, whose modules re-export
-- the modules of the same names from the package that now holds them. Its
-- configure hook writes a module for each name (with its directories, under
-- the current directory) and configures the package with those modules as
-- its library's exposed and autogen modules, without optimisation.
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
