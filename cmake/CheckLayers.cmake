# Fails when a source file includes a header of a layer above its own (see
# docs/architecture.md), when code below the windows includes Qt, or when any source
# compares a value with the string "True".
#   cmake -DSOURCE_DIR=<repo> -P cmake/CheckLayers.cmake
# Layers, lowest first; a folder may include its own layer and every layer below.
set(LAYER_resample 0)
set(LAYER_common 1)
set(LAYER_net 1)           # libglimmet-net.so: its own headers and common/NetModule.h
set(LAYER_metadata 2)
set(LAYER_image 3)
set(LAYER_settings 4)
foreach(job web fileops reports batch ftp tools editor)
    set(LAYER_${job} 5)
endforeach()
set(LAYER_cli 6)          # glimmet-cli: every core layer, no windows, no Qt
set(LAYER_windows 7)      # src/app and src/*/ui: everything

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.c)

set(problems "")
foreach(f ${files})
    string(REGEX MATCH "^[^/]+" dir "${f}")
    if(dir STREQUAL "app" OR f MATCHES "^[^/]+/ui/")
        set(mine ${LAYER_windows})
    elseif(DEFINED LAYER_${dir})
        set(mine ${LAYER_${dir}})
    else()
        list(APPEND problems "src/${f}: folder '${dir}' has no layer (add it to cmake/CheckLayers.cmake)")
        continue()
    endif()
    # State is carried in booleans and enums: a flag spelled "True" compared as text is how
    # a stop request once went unseen.
    file(STRINGS ${SOURCE_DIR}/src/${f} compared REGEX "[=!]=[ \t]*\"True\"|\"True\"[ \t]*[=!]=")
    foreach(line ${compared})
        string(STRIP "${line}" line)
        list(APPEND problems "src/${f}: compares with the string \"True\" (${line})")
    endforeach()
    if(mine GREATER_EQUAL ${LAYER_windows})
        continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${f} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" header "${line}")
        if(header MATCHES "^Q[A-Za-z]*$" OR header MATCHES "^Qt[A-Za-z]*/")
            list(APPEND problems "src/${f}: includes Qt (${header}) below the windows")
            continue()
        endif()
        string(REGEX MATCH "^[^/]+/" top "${header}")
        if(NOT top)
            continue()   # the folder's own headers, system and library headers
        endif()
        string(REGEX REPLACE "/$" "" top "${top}")
        if(header MATCHES "^[^/]+/ui/" OR top STREQUAL "app")
            set(theirs ${LAYER_windows})
        elseif(DEFINED LAYER_${top})
            set(theirs ${LAYER_${top}})
        else()
            continue()   # a library header such as <sys/stat.h> or <benchmark/...>
        endif()
        if(theirs GREATER mine)
            list(APPEND problems "src/${f}: includes ${header}, a layer above '${dir}'")
        endif()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Layer rule broken (docs/architecture.md):\n  ${text}")
endif()
message(STATUS "layers: every include points down")
