# The simulated units' models (tests/sim/*.cpp but the programs' mains), built
# once: the unit programs link them, and so do the tests that serve a model in
# process.
function(zv_add_sim_models)
  if(NOT TARGET zv_simunits)
    zv_collect_sources(sim_sources tests/sim)
    list(FILTER sim_sources EXCLUDE REGEX "/tests/sim/main_[^/]*\\.cpp$")
    add_library(zv_simunits STATIC ${sim_sources})
    target_link_libraries(zv_simunits PUBLIC zv_core)
  endif()
endfunction()

# The simulated units (tests/sim/main_*.cpp): one program per kind, written to
# ${CMAKE_BINARY_DIR}/sim/zvsim_<kind>, built before `dependent`.
function(zv_add_sim_programs dependent)
  zv_add_sim_models()
  file(GLOB sim_mains CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/sim/main_*.cpp)
  foreach(sim_main IN LISTS sim_mains)
    get_filename_component(sim_name ${sim_main} NAME_WE)
    string(REPLACE "main_" "zvsim_" sim_target ${sim_name})
    if(NOT TARGET ${sim_target})
      add_executable(${sim_target} ${sim_main})
      target_link_libraries(${sim_target} PRIVATE zv_simunits)
      set_target_properties(${sim_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/sim)
    endif()
    add_dependencies(${dependent} ${sim_target})
  endforeach()
endfunction()
