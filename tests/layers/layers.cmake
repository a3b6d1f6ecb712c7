# What the build would declare for the fixture tree: low at the bottom,
# high on top of it; stray/ is not declared.
set(LAYERS "low;high")
set(REACH_low "")
set(REACH_high "low")
