# Replays a recorded window run headless. The recording must hold what makes the check
# worth something: frames of the wall clock's own lengths, and the closing checks of the
# player's place and the cash; the replay must reach them all (exit 0).
#   cmake -DDUSTLINE=... -DRECORDING=... -P Replay.cmake
file(READ ${RECORDING} recording)
foreach(needed "\nexpect-position \"/Player\" " "\nexpect-store int \"cash\" " "\n# end of the recording")
  string(FIND "${recording}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${RECORDING} lacks ${needed}")
  endif()
endforeach()
string(REGEX MATCHALL "\nframe [0-9.e-]+" frames "${recording}")
list(REMOVE_DUPLICATES frames)
list(LENGTH frames lengths)
if(lengths LESS 20)
  message(FATAL_ERROR "${RECORDING} has frames of only ${lengths} lengths: not a run on the wall clock")
endif()
execute_process(COMMAND ${DUSTLINE} --headless --scenario ${RECORDING} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of ${RECORDING} ended with ${status}")
endif()
