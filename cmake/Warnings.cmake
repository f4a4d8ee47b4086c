# Warnings for the project's own code; third-party headers come in as SYSTEM includes.
add_library(orvask_warnings INTERFACE)
add_library(orvask::warnings ALIAS orvask_warnings)
target_compile_options(orvask_warnings INTERFACE
  -Wall        # the common set
  -Wextra      # and the less common ones
  -Wshadow     # a local hiding another name
  -Wconversion # silent narrowing, notably long double to integer
  -Werror      # warnings fail the build
)
