# The engine's include check (cmake/CheckEngineLayers.cmake): the engine as it is holds its layers,
# and each kind of fault, in a small tree of its own, is caught and named — an include going up, one
# going sideways, a third-party header outside the module that owns it, a folder that is no module,
# a relative include out of its folder — while includes going down pass.
#   cmake -DCHECKER=... -DRULES=<the engine's rules> -DENGINE_DIR=<the engine> -DWORK=<scratch> -P
cmake_minimum_required(VERSION 3.25)

set(failures "")

# check(<name> <engine dir> <rules file> <expected>): <expected> is "ok" or a regular expression
# the check's message must match.
function(check name dir rules expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -DENGINE_DIR=${dir} -DRULES=${rules} -P ${CHECKER}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  if(expected STREQUAL "ok")
    if(NOT result EQUAL 0)
      set(failures "${failures}\n${name}: expected to pass, got: ${text}" PARENT_SCOPE)
    endif()
  elseif(result EQUAL 0)
    set(failures "${failures}\n${name}: expected to fail, it passed" PARENT_SCOPE)
  elseif(NOT text MATCHES "${expected}")
    set(failures "${failures}\n${name}: expected a message matching '${expected}', got: ${text}" PARENT_SCOPE)
  endif()
endfunction()

check("the engine" "${ENGINE_DIR}" "${RULES}" ok)

# A small engine: ui on render on core, physics on core beside render; epoxy is render's.
set(rules "${WORK}/rules.txt")
file(WRITE "${rules}" "uses core\nuses render core\nuses physics core\nuses ui render\nowns render epoxy/\n")

# Each case: a name, the file it writes (under engine/), its text, and what the check must say.
set(cases
  "down|ui/Panel.h|#include \"engine/render/Mesh.h\"\n#include \"engine/core/World.h\"\n#include <vector>|ok"
  "owner|render/Gl.cpp|#include <epoxy/gl.h>\n#include \"engine/render/Gl.h\"|ok"
  "up|core/World.h|#include \"engine/ui/Canvas.h\"|engine/core/World.h includes engine/ui/Canvas.h: core may use only core"
  "up, spaced out|core/World.cpp|#  include   \"engine/render/Mesh.h\"|engine/core/World.cpp includes engine/render/Mesh.h"
  "sideways|physics/Body.cpp|#include \"engine/render/Mesh.h\"|physics may use only physics core \\(render is not below it\\)"
  "not its header|ui/Draw.cpp|#include <epoxy/gl.h>|engine/ui/Draw.cpp includes <epoxy/gl.h>: only render includes <epoxy/...>"
  "no module|net/Http.h|#pragma once|engine/net is not a listed module"
  "relative|ui/Thing.cpp|#include \"../render/Mesh.h\"|engine/ui/Thing.cpp includes \"../render/Mesh.h\"")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 text)
  list(GET parts 3 expected)
  string(MAKE_C_IDENTIFIER "${name}" id)
  set(dir "${WORK}/${id}/engine")
  file(REMOVE_RECURSE "${WORK}/${id}")
  file(WRITE "${dir}/${file}" "// ${name}\n${text}\n")
  check("${name}" "${dir}" "${rules}" "${expected}")
endforeach()

if(failures)
  message(FATAL_ERROR "the include check misjudged:${failures}")
endif()
message(STATUS "the include check judged every case right")
