# Which platform's source files a build takes. A facility's files are named <facility>_<tag>.cpp
# (or .mm for Objective-C++), and vc_platform_files picks those of the build's tags, most general
# first: "posix" serves Linux and macOS alike, "linux" and "mac" only their own. A new platform
# adds its tag here and its own files beside the others.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(VC_PLATFORM_TAGS posix linux)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  set(VC_PLATFORM_TAGS posix mac)
elseif(CMAKE_SYSTEM_NAME STREQUAL "Windows")
  set(VC_PLATFORM_TAGS windows)
else()
  set(VC_PLATFORM_TAGS posix)
endif()

# The macOS interfaces are Objective-C: the language is on for the whole project there.
if(CMAKE_SYSTEM_NAME STREQUAL "Darwin")
  enable_language(OBJCXX)
endif()

# vc_platform_files(<out> <facility>...): the files of those facilities for this platform, from the
# current source folder.
function(vc_platform_files out)
  set(files "")
  foreach(facility IN LISTS ARGN)
    foreach(tag IN LISTS VC_PLATFORM_TAGS)
      foreach(ext cpp mm)
        set(f ${CMAKE_CURRENT_SOURCE_DIR}/${facility}_${tag}.${ext})
        if(EXISTS ${f})
          list(APPEND files ${f})
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()
