lumeto_bench(bench_param_read SOURCES bench_param_read.cpp LIBS lumeto_params lumeto_drivesim)
target_compile_definitions(bench_param_read PRIVATE LUMETO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
