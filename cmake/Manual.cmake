# The manual has one source, docs/manual.md. The build makes it the HTML page
# that Help > "Using Tolvek Tourney" shows (compiled in as :/help/manual.html,
# src/ui) and that a system install puts among the program's documentation
# (packaging/). Gives:
#   TT_MANUAL_HTML  the page, under the build tree
#   tt_manual       the target that makes it
find_program(TT_CMARK cmark REQUIRED)
set(TT_MANUAL_HTML ${PROJECT_BINARY_DIR}/help/manual.html)
# The pictures the manual shows, by their paths under docs/ (as the page names
# them): compiled in beside the page and installed beside it.
set(TT_MANUAL_PICTURES
  screenshots/keep-in-step-dialog.png
  screenshots/keep-in-step-notice.png)
set(tt_manual_page_args
  -DCMARK=${TT_CMARK}
  -DSOURCE=${PROJECT_SOURCE_DIR}/docs/manual.md
  -DPAGE=${PROJECT_SOURCE_DIR}/resources/help/manual-page.html.in)
add_custom_command(
  OUTPUT ${TT_MANUAL_HTML}
  COMMAND ${CMAKE_COMMAND} ${tt_manual_page_args} -DOUTPUT=${TT_MANUAL_HTML} -P ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual.md ${PROJECT_SOURCE_DIR}/resources/help/manual-page.html.in
          ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake
  COMMENT "Making the manual's page from docs/manual.md"
  VERBATIM)
add_custom_target(tt_manual ALL DEPENDS ${TT_MANUAL_HTML})

if(TT_BUILD_TESTS)
  # The page the build holds is the one docs/manual.md makes now (not edited
  # by hand, not left behind by an older source). That Help shows this very
  # page is checked by ui_manual_tests (tests/ui/ManualSourceTest.cpp).
  add_test(NAME manual_source
    COMMAND ${CMAKE_COMMAND} ${tt_manual_page_args} -DEXPECTED=${TT_MANUAL_HTML} -P ${CMAKE_CURRENT_LIST_DIR}/ManualPage.cmake)
endif()
