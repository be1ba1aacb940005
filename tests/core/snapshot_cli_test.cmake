# Runs scope-cli snapshot end to end: a PNG of the asked size, an SVG with the lanes' labels as
# text, and the failures (without Qt, the message that it needs it).
# cmake -DCLI=<scope-cli> -DWORK=<scratch folder> -DQT=ON|OFF -P snapshot_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

string(REPEAT "0123456789" 2000 samples)
file(WRITE ${WORK}/capture.raw "${samples}")

if(NOT QT)
  run(1 snapshot ${WORK}/capture.raw ${WORK}/out.png)
  expect("${err}" "scope-cli snapshot: needs Qt 6, and this scope-cli was built without it\n"
         "without Qt")
  return()
endif()

# The PNG signature, then the IHDR chunk with the width and height.
run(0 snapshot ${WORK}/capture.raw ${WORK}/out.png --width 640 --height 200 --from 100 --to 900)
file(READ ${WORK}/out.png head LIMIT 24 HEX)
expect("${head}" "89504e470d0a1a0a0000000d4948445200000280000000c8" "png header")

run(0 snapshot ${WORK}/capture.raw ${WORK}/out.svg)
file(READ ${WORK}/out.svg svg)
expect_parts("${svg}" "the SVG" "<svg" " viewBox=\"0 0 1280 720\"" "> 8 : C8</text>")
run(0 snapshot ${WORK}/capture.raw ${WORK}/trace.svg --lanes off)
file(READ ${WORK}/trace.svg svg)
string(FIND "${svg}" "C8</text>" at)
expect("${at}" "-1" "no lanes")

# With a stack, the annotation rows under the lanes: "H" sent at 10 samples a bit on channel 2
# (channel 1 held high, so no sample is 0).
if(DECODING)
  string(ASCII 3 high)
  string(ASCII 1 low)
  string(REPEAT "${high}" 20 frame)
  foreach(bit 0 0 0 0 1 0 0 1 0 1 1)
    if(bit)
      string(REPEAT "${high}" 10 level)
    else()
      string(REPEAT "${low}" 10 level)
    endif()
    string(APPEND frame "${level}")
  endforeach()
  string(REPEAT "${high}" 40 idle)
  file(WRITE ${WORK}/uart.raw "${frame}${idle}")
  run(0 snapshot ${WORK}/uart.raw ${WORK}/uart.svg --clock 1000000
      --stack uart:baudrate=100000 --pin rx=2)
  file(READ ${WORK}/uart.svg svg)
  expect_parts("${svg}" "the SVG with a stack" ">uart: RX</text>" ">Start bit</text>" ">48</text>")
  run(1 snapshot ${WORK}/uart.raw ${WORK}/bad.svg --stack nosuchdecoder)

  # Printed, the rows' texts are text in the PDF.
  run(0 print ${WORK}/uart.raw ${WORK}/uart.pdf --clock 1000000 --zoom 1024
      --stack uart:baudrate=100000 --pin rx=2)
  if(PDFTOTEXT)
    execute_process(COMMAND ${PDFTOTEXT} ${WORK}/uart.pdf - OUTPUT_VARIABLE pdf)
    expect_parts("${pdf}" "the printed PDF" "uart: RX" "Start bit" "48")
  endif()
  run(2 print ${WORK}/uart.raw ${WORK}/uart.pdf --pin rx=2)
endif()
run(2 snapshot ${WORK}/capture.raw ${WORK}/out.png --pin rx=2)

# A file that cannot be written leaves nothing, a bad option is a usage error.
run(1 snapshot ${WORK}/capture.raw ${WORK}/missing/out.png)
run(2 snapshot ${WORK}/capture.raw ${WORK}/out.png --width 10)
run(2 snapshot ${WORK}/capture.raw ${WORK}/out.png --lanes maybe)
run(2 snapshot ${WORK}/capture.raw)
run(1 snapshot ${WORK}/none.raw ${WORK}/out.png)
