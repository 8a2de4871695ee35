lumeto_bench(bench_tuning SOURCES bench_tuning.cpp LIBS lumeto_tuning lumeto_drivesim)
