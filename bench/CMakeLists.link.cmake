lumeto_bench(bench_link SOURCES bench_link.cpp LIBS lumeto_link lumeto_drivesim)
