# Writes README.txt (the introductions and the manual pages, Chinese and
# English, as plain text) and LICENSE.txt for the Windows .zip, in UTF-8 with
# a byte order mark and CR LF line endings, as Notepad reads them on any
# Windows.
#   cmake -DSOURCE=DIR -DVERSION=X -P windows_texts.cmake   (in the build tree)

function(write_for_notepad name text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 bom)
  file(WRITE ${name} "${bom}${text}")
endfunction()

set(PROJECT_VERSION ${VERSION})
find_program(MAN man)
if(NOT MAN)
  message(WARNING "man (Debian: man-db) not found: README.txt without the manual")
endif()

# The Chinese introduction and manual pages first, for the programs' own
# readers, then the English ones.
set(readme "")
foreach(language zh_CN en)
  if(language STREQUAL "en")
    set(introduction dist/README.txt)
    set(pages man)
    string(APPEND readme "\n\n")
  else()
    set(introduction dist/README.zh-CN.txt)
    set(pages man/zh_CN)
  endif()
  file(READ ${SOURCE}/${introduction} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(APPEND readme "${text}")
  if(MAN)
    # Unhyphenated and unjustified: plain text for a window of any width.
    set(ENV{LC_ALL} C.UTF-8)
    set(ENV{MANWIDTH} 78)
    unset(ENV{MAN_KEEP_FORMATTING})
    foreach(page morvel morvel-advanced)
      execute_process(COMMAND ${MAN} --nh --nj -E UTF-8 -l ${SOURCE}/${pages}/${page}.1
                      OUTPUT_VARIABLE text RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "man could not format ${pages}/${page}.1")
      endif()
      string(APPEND readme "\n${text}")
    endforeach()
  endif()
endforeach()
write_for_notepad(README.txt "${readme}")

file(READ ${SOURCE}/LICENSE license)
write_for_notepad(LICENSE.txt "${license}")
