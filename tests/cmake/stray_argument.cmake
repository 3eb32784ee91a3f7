# A misspelt keyword (SOURCE for SOURCES) must stop the configuration, not become a source.
include(${HELPERS})
pesagem_add_library(x SOURCE x.cpp)
