// A module whose metadata the build refuses: it is never compiled.
