# Makes the manual's HTML page from its Markdown: cmark converts the body (the
# page's own anchors are raw HTML, hence --unsafe) and the page around it is
# resources/help/manual-page.html.in.
#
#   cmake -DCMARK=<cmark> -DSOURCE=<manual.md> -DPAGE=<page.html.in> -DOUTPUT=<manual.html> -P ManualPage.cmake
#
# With -DEXPECTED=<manual.html> in place of OUTPUT it writes nothing and fails
# unless that file is, byte for byte, the page the Markdown makes now.

execute_process(COMMAND ${CMARK} --unsafe ${SOURCE}
  OUTPUT_VARIABLE body ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmark could not convert ${SOURCE} (${status}): ${error}")
endif()
file(READ ${PAGE} page)
string(FIND "${page}" "@TT_MANUAL_BODY@\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no line @TT_MANUAL_BODY@ for the manual's body")
endif()
string(REPLACE "@TT_MANUAL_BODY@\n" "${body}" page "${page}")

if(DEFINED EXPECTED)
  file(READ ${EXPECTED} built)
  if(NOT built STREQUAL page)
    message(FATAL_ERROR "${EXPECTED} is not the page ${SOURCE} makes: it was edited, or is out of date")
  endif()
  message(STATUS "${EXPECTED} is the page ${SOURCE} makes")
else()
  file(WRITE ${OUTPUT} "${page}")
endif()
