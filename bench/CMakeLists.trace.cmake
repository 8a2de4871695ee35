lumeto_bench(bench_trace SOURCES bench_trace.cpp LIBS lumeto_trace)
