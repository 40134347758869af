# The exception family (header only) and whole text files.
target_sources(tools PRIVATE TextFiles.cpp)
