# The engine's layer rules: which module may include which, and whose third-party headers are
# whose. Used by engine/CMakeLists.txt when it configures (the module targets must link along the
# same lines) and by CheckEngineLayers.cmake, which the build runs over every engine source.
#
# A rules file has one rule a line:
#   uses MODULE [MODULE ...]    the module and the modules it builds on directly (none: the lowest)
#   owns MODULE HEADER-PREFIX   only MODULE may include <HEADER-PREFIX...> (epoxy/ is the renderer's)
# A module may include its own headers and those of every module it builds on, directly or through
# another; nothing above it or beside it.

# fl_read_layer_rules(<file> <prefix>): sets <prefix>_MODULES (in file order), <prefix>_USES_<m>
# (direct) and <prefix>_OWNED (a list of "prefix=module").
function(fl_read_layer_rules file prefix)
  file(STRINGS "${file}" lines)
  set(modules "")
  set(owned "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    separate_arguments(words UNIX_COMMAND "${line}")
    list(POP_FRONT words kind)
    if(kind STREQUAL "uses")
      list(POP_FRONT words module)
      list(APPEND modules ${module})
      set(${prefix}_USES_${module} "${words}" PARENT_SCOPE)
    elseif(kind STREQUAL "owns")
      list(LENGTH words n)
      if(NOT n EQUAL 2)
        message(FATAL_ERROR "${file}: 'owns' takes a module and a header prefix: ${line}")
      endif()
      list(GET words 0 module)
      list(GET words 1 header)
      list(APPEND owned "${header}=${module}")
    else()
      message(FATAL_ERROR "${file}: not a layer rule: ${line}")
    endif()
  endforeach()
  set(${prefix}_MODULES "${modules}" PARENT_SCOPE)
  set(${prefix}_OWNED "${owned}" PARENT_SCOPE)
endfunction()

# fl_layer_closure(<prefix> <module> <out>): the modules <module> may include — itself and all it
# builds on, directly or not. A module that builds on one not listed before it is an error: the
# rules run from the lowest module up, so a cycle cannot be written.
function(fl_layer_closure prefix module out)
  set(result ${module})
  set(todo ${${prefix}_USES_${module}})
  list(FIND ${prefix}_MODULES ${module} self)
  while(todo)
    list(POP_FRONT todo dep)
    list(FIND ${prefix}_MODULES ${dep} at)
    if(at LESS 0)
      message(FATAL_ERROR "engine module '${module}' builds on '${dep}', which is not a listed module")
    endif()
    if(NOT at LESS self)
      message(FATAL_ERROR "engine module '${module}' builds on '${dep}', which is not listed below it")
    endif()
    if(NOT dep IN_LIST result)
      list(APPEND result ${dep})
      list(APPEND todo ${${prefix}_USES_${dep}})
    endif()
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()
