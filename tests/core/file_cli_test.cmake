# Runs scope-cli info, convert and export end to end on a hand-made native file.
# cmake -DCLI=<scope-cli> -DFIXTURES=<tests/fixtures> -DWORK=<scratch folder> -P file_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

# Two channels packed at 2 bits, a 25 MHz clock, a two-line description, two remarks.
set(fixture ${FIXTURES}/two_channels.kta)
run(0 info ${fixture} --remarks)
expect("${out}" "file: native
version: 17
channels: 2
bits: 2
clock: 25000000
samples: 10
description: line1\\nline2
remarks: 2
channel 1: Clock enabled=1 highlighted=1
channel 2: Data enabled=0 highlighted=0
" "info")

# Without --remarks the count is not shown; a raw file keeps the preset clock.
run(0 convert ${fixture} ${WORK}/plain.raw)
file(SIZE ${WORK}/plain.raw size)
expect("${size}" "11" "raw size")
run(0 info ${WORK}/plain.raw)
expect("${out}" "file: raw
version: 0
channels: 8
bits: 0
clock: 1000000
samples: 11
description: 
channel 1: C1 enabled=1 highlighted=0
channel 2: C2 enabled=1 highlighted=0
channel 3: C3 enabled=1 highlighted=0
channel 4: C4 enabled=1 highlighted=0
channel 5: C5 enabled=1 highlighted=0
channel 6: C6 enabled=1 highlighted=0
channel 7: C7 enabled=1 highlighted=0
channel 8: C8 enabled=1 highlighted=0
" "raw info")

# Options after the read: one packed channel, a new clock and description; remarks survive.
run(0 convert ${WORK}/plain.raw ${WORK}/one.kta --channels 1 --clock 2000000 --description "bench")
run(0 info ${WORK}/one.kta)
string(REGEX MATCH "version: 17\nchannels: 1\nbits: 1\nclock: 2000000\nsamples: 11\ndescription: bench\n"
       found "${out}")
expect("${found}" "version: 17\nchannels: 1\nbits: 1\nclock: 2000000\nsamples: 11\ndescription: bench\n" "1-bit file")
run(0 convert ${fixture} ${WORK}/kept.kta --remarks)
run(0 info ${WORK}/kept.kta --remarks)
string(REGEX MATCH "remarks: [0-9]+" found "${out}")
expect("${found}" "remarks: 2" "remarks kept")

# --format writes its format whatever the output's extension.
run(0 convert ${fixture} ${WORK}/dump.dat --format vcd)
file(READ ${WORK}/dump.dat dump LIMIT 10)
string(FIND "${dump}" "timescale" at)
expect("${at}" "1" "convert --format vcd")
run(0 convert ${fixture} ${WORK}/native.bin --format kta)
file(READ ${WORK}/native.bin magic LIMIT 3 HEX)
expect("${magic}" "4b5441" "convert --format kta: KTA")

# Exports replace the extension with their own.
run(0 export ${fixture} ${WORK}/values.dat --format csv)
file(READ ${WORK}/values.csv csv)
expect("${csv}" "0,1,2,3,3,2,1,0,1,1," "csv")
run(0 export ${fixture} ${WORK}/picture --format txt --channels 2)
file(READ ${WORK}/picture.txt picture)
string(SUBSTRING "${picture}" 0 17 head)
expect("${head}" "Clock: _-_--_-_--" "text picture")
file(WRITE ${WORK}/empty.raw "")
run(1 export ${WORK}/empty.raw ${WORK}/empty --format csv)
expect("${err}" "scope-cli: No data in buffer\n" "empty export")

# A file longer than 0x80000 samples is read whole, without a question.
string(REPEAT "a" 1024 kilo)
set(big "")
foreach(i RANGE 1 512)
  string(APPEND big "${kilo}")
endforeach()
file(WRITE ${WORK}/big.raw "${big}b")
run(0 info ${WORK}/big.raw)
string(REGEX MATCH "samples: [0-9]+" found "${out}")
expect("${found}" "samples: 524289" "large file read whole")

# Channel names are escaped as the description is: a line break or an escape sequence in a name
# cannot split a line or reach the terminal.
run(0 info ${FIXTURES}/control_names.kta)
string(REGEX MATCH "channel 1: [^\n]*\nchannel 2: [^\n]*\n" found "${out}")
expect("${found}" "channel 1: line\\nbreak enabled=1 highlighted=1
channel 2: \\x1b[31mred\\\\ enabled=0 highlighted=0
" "escaped names")

# Failures and usage.
run(1 info ${WORK}/missing.kta)
expect("${err}" "scope-cli: Error open file:\n${WORK}/missing.kta\n" "missing file")
run(2 info)
run(2 convert ${fixture} ${WORK}/x.kta --channels 3)
run(2 export ${fixture} ${WORK}/x --format pdf)
run(2 convert ${fixture} ${WORK}/x --format csv)
string(REGEX MATCH "^[^\n]*" first "${err}")
expect("${first}" "scope-cli convert: --format must be kta, raw, vcd or sr" "convert --format csv")
run(2 frobnicate)
run(0 --help)
run(0 convert --help)
