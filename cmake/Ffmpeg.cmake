# FFmpeg: the game loads it with dlopen when the first sound, piece of music or movie needs
# it (platform/media/ffmpeg.cpp), so nothing links it; the build only needs its headers
# and the file names its libraries are installed under.
#
# Each name is the library's SONAME, read at configure time from the library pkg-config
# found (its development link, libavformat.so), so that it follows whichever FFmpeg this
# system has installed.
pkg_check_modules(FFMPEG REQUIRED libavformat libavcodec libavutil libswscale libswresample)

set(ORV_FFMPEG_SONAMES)
foreach(lib avutil swresample avcodec avformat swscale)
  set(path)
  foreach(candidate ${FFMPEG_LINK_LIBRARIES})
    get_filename_component(base ${candidate} NAME)
    if(base MATCHES "^lib${lib}\\.so")
      set(path ${candidate})
    endif()
  endforeach()
  if(NOT path)
    message(FATAL_ERROR "FFmpeg: pkg-config names no file for lib${lib}")
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE dump
                  RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0 OR NOT dump MATCHES "SONAME[ \t]+([^ \t\r\n]+)")
    message(FATAL_ERROR "FFmpeg: cannot read the SONAME of ${path} with ${CMAKE_OBJDUMP}")
  endif()
  string(TOUPPER ${lib} upper)
  list(APPEND ORV_FFMPEG_SONAMES "ORV_SONAME_${upper}=\"${CMAKE_MATCH_1}\"")
  message(STATUS "FFmpeg: lib${lib} loads as ${CMAKE_MATCH_1}")
endforeach()

# The headers, and dlopen, for the code that includes FFmpeg.
add_library(orv_ffmpeg INTERFACE)
target_include_directories(orv_ffmpeg INTERFACE ${FFMPEG_INCLUDE_DIRS})
target_compile_options(orv_ffmpeg INTERFACE ${FFMPEG_CFLAGS_OTHER})
target_link_libraries(orv_ffmpeg INTERFACE ${CMAKE_DL_LIBS})
