lumeto_bench(bench_trace SOURCES bench_trace.cpp LIBS lumeto_trace lumeto_drivesim)
if(TARGET bench_trace)
  target_compile_definitions(bench_trace PRIVATE LUMETO_TRACE_DEFINITIONS="${PROJECT_SOURCE_DIR}/data/Database/src/KD_Trace_EN.xml")
endif()
