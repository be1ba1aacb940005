# Runs scope-cli print end to end and reads the PDF back: its page count and page size.
# cmake -DCLI=<scope-cli> -DWORK=<scratch folder> -DPDF=ON|OFF -P print_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

# The page tree's /Count and every page's /MediaBox, one line each as the writer puts them.
function(read_pdf path)
  file(STRINGS ${path} counts REGEX "^/Count [0-9]+$")
  file(STRINGS ${path} boxes REGEX "^/MediaBox ")
  list(LENGTH boxes box_count)
  list(REMOVE_DUPLICATES boxes)
  set(pdf_count "${counts}" PARENT_SCOPE)
  set(pdf_boxes "${box_count} x ${boxes}" PARENT_SCOPE)
endfunction()

# 20000 raw samples.
string(REPEAT "0123456789" 2000 samples)
file(WRITE ${WORK}/capture.raw "${samples}")

if(NOT PDF)
  run(1 print ${WORK}/capture.raw ${WORK}/out.pdf)
  expect("${err}" "scope-cli print: needs Qt 6, and this scope-cli was built without it\n"
         "without Qt")
  return()
endif()

# A4 at 600 dpi: 8 rows of (4958 - 516) / 4 samples, 8880 a page, so 2 full pages and one
# that holds the last 2240 samples.
run(0 print ${WORK}/capture.raw ${WORK}/a4.pdf)
expect("${out}" "pages: 3\npage: 4958 x 7017\n" "defaults")
read_pdf(${WORK}/a4.pdf)
expect("${pdf_count}" "/Count 3" "A4 page count")
expect("${pdf_boxes}" "3 x /MediaBox [0 0 595.000000 842.000000]" "A4 pages")

# Letter at 300 dpi, 4 channels at zoom 1024: 7 rows of 63 samples, 441 a page.
run(0 print ${WORK}/capture.raw ${WORK}/letter.pdf --page letter --resolution 300 --zoom 1024
    --grid off --channels 4)
expect("${out}" "pages: 46\npage: 2550 x 3300\n" "letter")
read_pdf(${WORK}/letter.pdf)
expect("${pdf_count}" "/Count 46" "letter page count")
expect("${pdf_boxes}" "46 x /MediaBox [0 0 612.000000 792.000000]" "letter pages")

# Bad options are usage errors and write nothing; a failed write says why.
foreach(bad "--page;a3" "--resolution;71" "--resolution;4801" "--zoom;0" "--zoom;1025"
            "--grid;yes" "--channels;3")
  run(2 print ${WORK}/capture.raw ${WORK}/bad.pdf ${bad})
endforeach()
run(2 print ${WORK}/capture.raw)
run(1 print ${WORK}/missing.raw ${WORK}/missing.pdf)
run(1 print ${WORK}/capture.raw ${WORK}/no/such/folder.pdf)
expect("${err}" "scope-cli print: cannot write ${WORK}/no/such/folder.pdf: No such file or directory\n"
       "unwritable")
if(EXISTS ${WORK}/bad.pdf OR EXISTS ${WORK}/missing.pdf)
  message(FATAL_ERROR "a refused print wrote a file")
endif()
