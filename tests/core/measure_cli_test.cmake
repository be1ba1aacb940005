# Runs scope-cli measure end to end on a raw capture: a 25 % PWM of period 8 on channel 3,
# channel 1 held high, channel 2 low.
# cmake -DCLI=<scope-cli> -DWORK=<scratch folder> -P measure_cli_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../support/cli_run.cmake)

string(ASCII 5 high)
string(ASCII 1 low)
set(period "${high}${high}${low}${low}${low}${low}${low}${low}")
string(REPEAT "${period}" 10 samples)
file(WRITE ${WORK}/pwm.raw "${samples}")

# Rising at 8, 16, ..., 72; falling at 2, 10, ..., 74; the last low pulse is cut at 80.
run(0 measure ${WORK}/pwm.raw --clock 1000000 --lane 3 --lane 2 --to 80)
expect("${out}" "lane 3:
  edges: 19
  rising: 9
  falling: 10
  high min: 2.00 us
  high max: 2.00 us
  high mean: 2.00 us
  low min: 6.00 us
  low max: 6.00 us
  low mean: 6.00 us
  period: 8.00 us
  frequency: 125000.00 Hz
  duty: 25.00 %
lane 2:
  no edges
" "pwm")

# Bare numbers, and a stretch that holds only the first rise: its pulses are cut.
run(0 measure ${WORK}/pwm.raw --clock 1000000 --lane 3 --from 4 --to 12 --raw)
expect("${out}" "lane 3:
  edges: 2
  rising: 1
  falling: 1
  high min: 2e-06
  high max: 2e-06
  high mean: 2e-06
  low min: -
  low max: -
  low mean: -
  period: -
  frequency: -
  duty: -
" "raw")
run(0 measure ${WORK}/pwm.raw --lane 3 --from 12 --to 4)
expect("${out}" "lane 3:\n  no edges\n" "empty stretch")

# Without --lane every enabled channel, in order.
run(0 measure ${WORK}/pwm.raw --to 80)
string(REGEX MATCHALL "lane [0-9]:" lanes "${out}")
expect("${lanes}" "lane 1:;lane 2:;lane 3:;lane 4:;lane 5:;lane 6:;lane 7:;lane 8:" "all lanes")

run(2 measure ${WORK}/pwm.raw --lane 0)
run(2 measure ${WORK}/pwm.raw --lane 9)
run(2 measure ${WORK}/pwm.raw --from x)
run(2 measure)
run(1 measure ${WORK}/missing.raw)
run(0 measure --help)
string(FIND "${out}" "usage: scope-cli measure FILE" at)
expect("${at}" "0" "measure help")
