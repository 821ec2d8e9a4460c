# vireon-cli drive: the setting for a desired drive through the uncalibrated outputs (1 Vrms at
# 0 dB), in closed form where the desired volts are a power of ten; the advice on stderr; the
# exit codes.
include(${CMAKE_CURRENT_LIST_DIR}/CliTestSupport.cmake)
set(ENV{VIREON_DATA_DIR} "${WORK}/data")
file(MAKE_DIRECTORY "${WORK}/data")

# 10 Vrms, 12.5 W into 8 ohms and 107 dB SPL at 87 dBS are all 10 Vrms: 20 dB before the gain.
foreach(request "10;Vrms;--gain;0;20 dB" "12.5;Watt;--gain;0;20 dB"
                "107;SPL;--sensitivity;87;--gain;20;0 dB")
  list(POP_BACK request expected)
  list(POP_FRONT request level unit)
  run_cli(0 drive --level ${level} --unit ${unit} --peak 20 ${request})
  expect_equal("${output}" "${expected}\n" "drive ${level} ${unit}")
endforeach()
run_cli(0 drive --level 10 --unit Vrms --gain 0 --peak 20)
expect_equal("${errors}" "(Need to INCREASE Power Amp Gain)\n" "advice above 0 dB")
run_cli(0 drive --level 0.001 --unit Vrms --gain 20 --peak 20)
expect_equal("${output}" "-80 dB\n" "a setting below -30 dB")
expect_equal("${errors}" "The Power Amp Gain should be DECREASED\n" "advice below -30 dB")
run_cli(0 drive --level 1 --unit Vrms --gain 0 --peak 20)
expect_equal("${errors}" "" "no advice between -30 and 0 dB")

run_cli(1 drive --level 10 --unit Vrms --peak 5)
expect_equal("${errors}" "The Power Amp is not powerful enough\n" "a weak amplifier")
foreach(usage "--level;0;--unit;Vrms" "--level;-1;--unit;Watt" "--level;1;--unit;dB"
              "--level;1;--unit;Vrms;--output;3" "--level;1;--unit;Vrms;--gain;41")
  run_cli(2 drive ${usage})
endforeach()
