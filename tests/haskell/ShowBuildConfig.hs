-- Prints what a configured package's build folder records of its main
-- library's modules and its optimisation level, one item a line:
--   exposed: MODULE...
--   autogen: MODULE...
--   optimisation: LEVEL
-- Usage: runghc ShowBuildConfig.hs BUILDDIR
import Distribution.ModuleName (ModuleName)
import Distribution.PackageDescription (BuildInfo(..), Library(..), PackageDescription(..))
import Distribution.Pretty (prettyShow)
import Distribution.Simple.Configure (getPersistBuildConfig)
import Distribution.Simple.LocalBuildInfo (LocalBuildInfo(..))
import System.Environment (getArgs)

main :: IO ()
main = do
  [dir] <- getArgs
  lbi <- getPersistBuildConfig dir
  let Just lib = library (localPkgDescr lbi)
  line "exposed" (exposedModules lib)
  line "autogen" (autogenModules (libBuildInfo lib))
  putStrLn ("optimisation: " ++ show (withOptimization lbi))
  where
    line :: String -> [ModuleName] -> IO ()
    line what modules = putStrLn (unwords ((what ++ ":") : map prettyShow modules))
