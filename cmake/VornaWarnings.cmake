# Warnings for our own targets; third-party headers come in as system includes.
# VORNA_WERROR turns them into errors (CI builds with it).
function(vorna_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Woverloaded-virtual)
  if(VORNA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
