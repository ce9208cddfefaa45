/* Times whole programs in alternation: each round runs every command once, in the order given,
 * so that a load that comes and goes on a shared machine falls on all of them alike. Prints the
 * median wall time and the median peak resident memory of each command.
 * Usage: bench_alternate [-n RUNS] [-w WARMUP] NAME PROGRAM [ARG]... [:: NAME PROGRAM [ARG]...]...
 * Output: one line per command, "NAME<tab>median ms<tab>peak KiB". Standard input of the programs
 * is /dev/null, their output goes to /dev/null; a program that fails stops the run (status 1). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct command {
    const char* name;
    char** argv;
    double* ms;
    long* peak_kib;
};

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

/* Runs the program once; its wall time and peak memory, or -1 when it could not run or failed. */
static double run_once(char** argv, long* peak_kib) {
    const double start = now_ms();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execvp(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    const double ms = now_ms() - start;
    *peak_kib = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

static int by_double(const void* a, const void* b) {
    const double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static int by_long(const void* a, const void* b) {
    const long x = *(const long*)a, y = *(const long*)b;
    return (x > y) - (x < y);
}

static int usage(void) {
    fprintf(stderr,
            "usage: bench_alternate [-n RUNS] [-w WARMUP] NAME PROGRAM [ARG]... "
            "[:: NAME PROGRAM [ARG]...]...\n");
    return 2;
}

int main(int argc, char** argv) {
    int runs = 15, warmup = 3, i = 1;
    for (; i + 1 < argc && argv[i][0] == '-'; i += 2) {
        if (strcmp(argv[i], "-n") == 0)
            runs = atoi(argv[i + 1]);
        else if (strcmp(argv[i], "-w") == 0)
            warmup = atoi(argv[i + 1]);
        else
            return usage();
    }
    if (runs < 1 || warmup < 0 || i + 1 >= argc) return usage();

    struct command* commands = calloc((size_t)argc, sizeof *commands);
    int count = 0;
    while (i < argc) {
        int end = i;
        while (end < argc && strcmp(argv[end], "::") != 0) ++end;
        if (end - i < 2) return usage();
        argv[end < argc ? end : argc] = NULL; /* ends this command's argument list */
        commands[count].name = argv[i];
        commands[count].argv = argv + i + 1;
        commands[count].ms = calloc((size_t)runs, sizeof(double));
        commands[count].peak_kib = calloc((size_t)runs, sizeof(long));
        ++count;
        i = end + 1;
    }

    for (int round = 0; round < warmup + runs; ++round) {
        for (int c = 0; c < count; ++c) {
            long peak = 0;
            const double ms = run_once(commands[c].argv, &peak);
            if (ms < 0) {
                fprintf(stderr, "bench_alternate: %s failed (%s)\n", commands[c].name,
                        commands[c].argv[0]);
                return 1;
            }
            if (round >= warmup) {
                commands[c].ms[round - warmup] = ms;
                commands[c].peak_kib[round - warmup] = peak;
            }
        }
    }
    for (int c = 0; c < count; ++c) {
        qsort(commands[c].ms, (size_t)runs, sizeof(double), by_double);
        qsort(commands[c].peak_kib, (size_t)runs, sizeof(long), by_long);
        const double median = runs % 2
                                  ? commands[c].ms[runs / 2]
                                  : (commands[c].ms[runs / 2 - 1] + commands[c].ms[runs / 2]) / 2;
        printf("%s\t%.3f\t%ld\n", commands[c].name, median, commands[c].peak_kib[runs / 2]);
    }
    return 0;
}
