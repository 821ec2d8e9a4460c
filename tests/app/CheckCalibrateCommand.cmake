# vireon-cli calibrate on benches with a known voltage scale: output 1 gives 2 V at full scale and
# 5 V reads full scale on input 1, so a probe on input 1 is worth 5 / 8388608 V per count. Also
# the file it writes, --show, --invalidate, the exit codes, measure's input designations, and
# the channel balance.
include(${CMAKE_CURRENT_LIST_DIR}/CliTestSupport.cmake)
set(ENV{VIREON_DATA_DIR} "${WORK}/data")
file(WRITE "${WORK}/volts.ini" "[Card]\nOutputVolts=2\n[Input1]\nVolts=5\n[Input2]\nVolts=5\n")
file(WRITE "${WORK}/wire.ini" "")
set(devices "Simulated card (test bench)")

# Before any calibration every target has its default; the balance has no value.
run_cli(0 calibrate --show --bench volts.ini --json)
string(JSON record GET "${output}" record)
expect_equal("${record}" "${devices}" "record device")
string(JSON count LENGTH "${output}" targets)
expect_equal("${count}" "11" "targets shown")
string(JSON value GET "${output}" targets 2 value)
expect_equal("${value}" "1.5e-06" "an uncalibrated probe's value")
string(JSON value TYPE "${output}" targets 10 value)
expect_equal("${value}" "NULL" "the balance's value")
string(JSON date TYPE "${output}" targets 0 date)
expect_equal("${date}" "NULL" "a date never stored")

# The voltmeter reads the rms of the full-scale sine at -3 dB: 2 V x 10^(-3/20) / sqrt 2.
run_cli(0 calibrate --target "Input 1 as Probe1" --known 1.0011865297009066 --play-level -3
        --bench volts.ini --json)
string(JSON name GET "${output}" name)
expect_equal("${name}" "Input 1 as Probe1" "the target printed")
string(JSON calibrated GET "${output}" calibrated)
expect_equal("${calibrated}" "ON" "calibrated")
string(JSON value GET "${output}" value)
# 5 / 8388608 = 5.9604644775390625e-07, within 0.01 %.
if(value LESS 5.959868e-07 OR value GREATER 5.961061e-07)
  message(FATAL_ERROR "probe value ${value}, expected 5.96046e-07 within 0.01 %")
endif()
expect_file_contains("data/VrFREEcals/Devices.ini" "[R|${devices}]\r\n")
expect_file_contains("data/VrFREEcals/Devices.ini" "Exists|Input1 as Probe1=1\r\n")
expect_file_contains("data/VrFREEcals/Devices.ini" "[P|${devices}]\r\n")

# Measured as Probe1 the input is in volts: the default tone list's sine of amplitude 0.5 at the
# default 1 dB level (limited to 0.999) peaks at 0.5 x 0.999 x 2 V = 0.999 V.
run_cli(0 measure --stimulus 7 --acq 0 --input1 Probe1 --bench volts.ini --out tone.vr2)
run_cli(0 info tone.vr2)
string(JSON units GET "${output}" columns 0 units)
expect_equal("${units}" "V" "units of a probe")
run_cli(0 dump tone.vr2)
string(REGEX MATCHALL ",-?[0-9.e+-]+" values "${output}")
set(peak 0)
foreach(value IN LISTS values)
  string(REGEX REPLACE "^,-?" "" magnitude "${value}")
  if(magnitude GREATER peak)
    set(peak ${magnitude})
  endif()
endforeach()
if(peak LESS 0.9989 OR peak GREATER 0.9991)
  message(FATAL_ERROR "the tone peaks at ${peak} V, expected 0.999 V")
endif()

# The plain text form of the entry; invalidating restores the probe's default.
run_cli(0 calibrate --target 2 --invalidate --bench volts.ini)
expect_equal("${output}" "2 Input 1 as Probe1: not calibrated\n" "an invalidated probe")
run_cli(0 calibrate --show --bench volts.ini --json)
string(JSON value GET "${output}" targets 2 value)
expect_equal("${value}" "1.5e-06" "an invalidated probe's value")

# Usage errors exit 2 and measure nothing.
# Cases are comma-separated argument lists.
set(usage_cases
  "--known,1"
  "--target,11,--known,1"
  "--target,Input 1 as probe1,--known,1"
  "--target,2,--as-spl,--known,1"
  "--target,8,--as-vrms,--known,1"
  "--target,10,--known,1"
  "--target,2,--balance"
  "--target,9,--balance"
  "--target,10,--balance,--play-level,1"
  "--target,2,--known,1,--invalidate"
  "--target,0,--known,1,--sensitivity,0.05"
  "--target,0,--as-vrms,--sensitivity,20,--known,1"
  "--target,0,--as-spl,--as-vrms,--known,94"
  "--target,2,--known,1,--play-level,1"
  "--target,2,--known,0"
  "--target,2,--known,1,--frequency,24000"
  "--show,--target,2")
foreach(arguments IN LISTS usage_cases)
  string(REPLACE "," ";" arguments "${arguments}")
  run_cli(2 calibrate ${arguments} --bench volts.ini)
endforeach()

# A wire at 0 dB reads within 1 dB of full scale: nothing is written.
set(ENV{VIREON_DATA_DIR} "${WORK}/wire-data")
run_cli(1 calibrate --target 2 --known 0.7 --bench wire.ini)
string(FIND "${errors}" "reduce input !" warned)
if(warned EQUAL -1)
  message(FATAL_ERROR "no overload warning: ${errors}")
endif()
if(EXISTS "${WORK}/wire-data/VrFREEcals/Devices.ini")
  message(FATAL_ERROR "an overloaded calibration wrote the file")
endif()

# measure takes the designations by name or list text, and nothing else.
run_cli(0 measure --stimulus 8 --acq 5 --input1 Probe1 --input2 "Mic 2" --bench volts.ini
        --out tones.vr2)
run_cli(2 measure --stimulus 8 --acq 5 --input1 Probe3 --bench volts.ini --out tones.vr2)
run_cli(2 measure --stimulus 8 --acq 5 --input2 "Probe 1 (100)" --bench volts.ini --out tones.vr2)

# The channel balance with both inputs on output 1 and input 2 at half the gain: input 1 has
# twice input 2's counts at every frequency of the grid, 1 Hz to 0.45 x 48 kHz.
set(ENV{VIREON_DATA_DIR} "${WORK}/balance-data")
file(WRITE "${WORK}/pair.ini" "[Input2]\nSource=Output1\nGain=0.5\n")
run_cli(0 calibrate --target "ChBalance for Z" --balance --bench pair.ini --json)
string(JSON calibrated GET "${output}" calibrated)
expect_equal("${calibrated}" "ON" "the balance calibrated")
string(JSON value TYPE "${output}" value)
expect_equal("${value}" "NULL" "the balance's value")
expect_file_contains("balance-data/VrFREEcals/Devices.ini" "Exists|Ch Balance for Z=1\r\n")
run_cli(0 dump "balance-data/VrFREEcals/bal_${devices}.vr2")
string(REGEX MATCHALL "\n[^\n]+" rows "${output}")
list(LENGTH rows count)
expect_equal("${count}" "500" "points of the balance")
foreach(row IN LISTS rows)
  string(REPLACE "," ";" row "${row}")
  list(GET row 1 magnitude)
  if(magnitude LESS 1.9999 OR magnitude GREATER 2.0001)
    message(FATAL_ERROR "balance ${magnitude} at ${row}, expected 2")
  endif()
endforeach()
list(GET rows 0 first)
list(GET rows -1 last)
string(REGEX MATCH "^\n[^,]+" first "${first}")
string(REGEX MATCH "^\n[^,]+" last "${last}")
expect_equal("${first}" "\n1" "the grid's first frequency")
expect_equal("${last}" "\n21600" "the grid's last frequency")

# The balance serves every bench of the card: an 8 ohm resistor on the jig, behind 10 ohm with a
# 47500 ohm probe, and input 2 at the same half gain reads 8 ohm at 0 degrees.
file(WRITE "${WORK}/jig.ini"
     "[Jig]\nRr=10\nLoad=resistor 8\nProbe1=47500\n[Input2]\nGain=0.5\n")
run_cli(0 measure --stimulus 0 --acq 13 --bench jig.ini --input1 Probe1 --input2 Probe2
        --out z.vr2)
run_cli(0 dump z.vr2)
string(REGEX MATCHALL "\n[^\n]+" rows "${output}")
foreach(row IN LISTS rows)
  string(REPLACE "," ";" row "${row}")
  list(GET row 1 ohms)
  list(GET row 2 degrees)
  if(ohms LESS 7.999 OR ohms GREATER 8.001 OR degrees LESS -0.01 OR degrees GREATER 0.01)
    message(FATAL_ERROR "impedance ${ohms} ohm, ${degrees} degrees at ${row}, expected 8 ohm")
  endif()
endforeach()

# A synchronous stimulus measures its drive in a reference pass on input 1, whose source must be
# named; the source is measured as wired.
run_cli(2 measure --stimulus 4 --acq 13 --bench jig.ini --out z.vr2)
run_cli(2 measure --stimulus 4 --acq 13 --reference Probe3 --bench jig.ini --out z.vr2)
file(WRITE "${WORK}/sync-jig.ini"
     "[Jig]\nRr=10\nLoad=resistor 8\nProbe1=47500\n[Input2]\nSource=Output2\n")
run_cli(0 measure --stimulus 4 --acq 13 --reference Probe2 --bench sync-jig.ini --out z.vr2)

# Without a balance an impedance measurement does not start.
set(ENV{VIREON_DATA_DIR} "${WORK}/no-balance-data")
run_cli(1 measure --stimulus 0 --acq 13 --bench jig.ini --out z.vr2)
string(FIND "${errors}" "Need Channel Balance calibration before measuring impedance" told)
if(told EQUAL -1)
  message(FATAL_ERROR "no refusal: ${errors}")
endif()

# A wire on input 2 at 0 dB comes within 1 dB of full scale: nothing is stored.
set(ENV{VIREON_DATA_DIR} "${WORK}/balance-wire-data")
file(WRITE "${WORK}/pair-wire.ini" "[Input2]\nSource=Output1\n")
run_cli(1 calibrate --target 10 --balance --play-level 0 --bench pair-wire.ini)
string(FIND "${errors}" "reduce Play level" warned)
if(warned EQUAL -1)
  message(FATAL_ERROR "no overload warning: ${errors}")
endif()
if(EXISTS "${WORK}/balance-wire-data/VrFREEcals/bal_${devices}.vr2")
  message(FATAL_ERROR "an overloaded balance was stored")
endif()
