# Runs scope-cli generate, edit, spectrum and shoot end to end and checks status and bytes.
# cmake -DCLI=<scope-cli> -DWORK=<scratch folder> -P signal_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

function(expect_bytes file expected_hex)
  file(READ ${WORK}/${file} hex HEX)
  if(NOT hex MATCHES "^${expected_hex}")
    message(FATAL_ERROR "${file} starts with ${hex}, expected ${expected_hex}")
  endif()
endfunction()

# Meander at 50 %: 190, 64, ... over 1024 samples, saved up to the used length.
run(0 generate meander ${WORK}/m.raw --amp 50 --size 1024)
file(SIZE ${WORK}/m.raw size)
if(NOT size EQUAL 1025)
  message(FATAL_ERROR "m.raw holds ${size} bytes, expected 1025")
endif()
expect_bytes(m.raw "be40be40")

run(0 edit ${WORK}/m.raw ${WORK}/c.raw crop 2 10)
expect_bytes(c.raw "be40be40be40be4080$")

run(0 edit ${WORK}/m.raw ${WORK}/r.raw resample 2000000)
expect_bytes(r.raw "bebe4040bebe")

run(0 spectrum ${WORK}/m.raw)
if(NOT out MATCHES "^0 1.04044954e\\+09\n1 0\n2 0\n")
  message(FATAL_ERROR "spectrum printed:\n${out}")
endif()

run(1 generate sinus ${WORK}/s.kta --freq 300000)
if(NOT err STREQUAL "scope-cli: Freq too high!\n" OR EXISTS ${WORK}/s.kta)
  message(FATAL_ERROR "a refused fill printed '${err}'")
endif()

# A full ramp does not fit twice: Cancel (the default) writes nothing, --yes expands.
run(0 generate triangle ${WORK}/t.raw)
run(1 edit ${WORK}/t.raw ${WORK}/x.raw expand)
if(EXISTS ${WORK}/x.raw)
  message(FATAL_ERROR "a cancelled expand wrote its output")
endif()
run(0 edit ${WORK}/t.raw ${WORK}/x.raw expand --yes)
expect_bytes(x.raw "00000101")

# The first frame at 1 MHz starts at the centre; a continuous run blends it with 0x80.
run(0 shoot ${WORK}/f.raw)
expect_bytes(f.raw "7f8b97a2")
run(0 shoot ${WORK}/g.raw --continuous)
expect_bytes(g.raw "7f85")

run(2 edit ${WORK}/m.raw ${WORK}/y.raw crop 5 5)
run(2 generate sinus ${WORK}/s.kta --mode loud)
