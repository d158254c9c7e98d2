#!/usr/bin/env python3
"""Times the calculators against bc -l: throughput and one-shot start-up.

  bench/run.py [--baseline REV] [--rounds N] [--start-rounds N]

Builds the release configuration of the work tree (and of REV, when given,
as the version to compare with) and generates the seeded inputs: this
project's own (bench/generate.py) and the shared workload (bench/shared.py).
Every command runs once in each round, all of them in turn, so that what
else the machine does falls on all alike. Shown: the median CPU time (user +
system), the peak memory, and each comparison as the median of the per-round
ratios. The one-shot runs (start, one short expression, end) take many more
rounds, as one lasts a few milliseconds.
"""

import argparse
import hashlib
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tarfile
import io

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(ROOT, "build-bench")
EXPRESSIONS = 200_000
MANY_EXPRESSIONS = 2_000_000
BASIC_LENGTH = 10_000_000
SEED = 1
ENV = dict(os.environ, LC_ALL="C.UTF-8", BC_LINE_LENGTH="0")
# One short expression for each program.
ONE_SHOT = {"bc": "(1.5+2)*3-4/5\n", "advanced": "(1.5+2)*3-4/5=\n", "basic": "(1+2)*3-4/5#"}


def build(source, name):
    build_dir = os.path.join(WORK, name)
    subprocess.run(["cmake", "-S", source, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DBUILD_TESTING=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 2),
                    "--target", "morvel", "morvel-advanced"], check=True, stdout=subprocess.DEVNULL)
    return build_dir


def export(rev):
    """The tree of a git revision, unpacked beside the work tree's build."""
    target = os.path.join(WORK, "baseline-source")
    # Another revision's files would stay, and its objects would look newer
    # than the files unpacked with their commit's times.
    shutil.rmtree(target, ignore_errors=True)
    shutil.rmtree(os.path.join(WORK, "baseline"), ignore_errors=True)
    archive = subprocess.run(["git", "-C", ROOT, "archive", rev], check=True,
                             capture_output=True).stdout
    with tarfile.open(fileobj=io.BytesIO(archive)) as tar:
        tar.extractall(target)
    return target


def generate(generator, kind, count):
    path = os.path.join(WORK, "%s-%s-%d.txt" % (generator, kind, count))
    if not os.path.exists(path):
        with open(path, "w") as out:
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", generator + ".py"),
                            str(count), str(SEED), kind] if generator == "shared" else
                           [sys.executable, os.path.join(ROOT, "bench", "generate.py"), kind,
                            str(count), str(SEED)], stdout=out, check=True)
    return path


def one_shot_input(kind):
    path = os.path.join(WORK, "one-shot-%s.txt" % kind)
    with open(path, "w") as out:
        out.write(ONE_SHOT[kind])
    return path


def measure(command, stdin_path):
    """CPU seconds, peak memory in MiB and a digest of standard output.
    GNU time measures the memory, as a process forked from this one would
    count this one's memory as its own; the CPU time is that of GNU time and
    the command together, as wait4 reports it to the microsecond."""
    report = os.path.join(WORK, "time.txt")
    with open(stdin_path, "rb") as stdin:
        proc = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report] + command,
                                stdin=stdin, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, env=ENV)
        digest = hashlib.sha256()
        for chunk in iter(lambda: proc.stdout.read(1 << 16), b""):
            digest.update(chunk)
        _, _, usage = os.wait4(proc.pid, 0)
        proc.returncode = 0
    rss_kib = open(report).read().split()[-1]
    return usage.ru_utime + usage.ru_stime, int(rss_kib) / 1024, digest.hexdigest()


def cpu_alone(command, stdin_path):
    """CPU seconds of the command by itself, started straight from here:
    for the runs of a few milliseconds, where GNU time's own would count."""
    fd = os.open(stdin_path, os.O_RDONLY)
    try:
        pid = os.posix_spawnp(command[0], command, ENV, file_actions=[
            (os.POSIX_SPAWN_DUP2, fd, 0),
            (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
            (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)])
    finally:
        os.close(fd)
    _, _, usage = os.wait4(pid, 0)
    return usage.ru_utime + usage.ru_stime


def run_rounds(commands, rounds, one_shot=False):
    """{label: [CPU s]}, {label: [MiB]}, {label: digest}; the order of the
    commands turns round every other round."""
    times = {label: [] for label, _, _ in commands}
    memory = {label: [] for label, _, _ in commands}
    digests = {}
    for r in range(rounds):
        order = commands if r % 2 == 0 else commands[::-1]
        for label, command, stdin in order:
            if one_shot:
                times[label].append(cpu_alone(command, stdin))
                if r < 20:  # memory hardly varies; twenty runs show it
                    memory[label].append(measure(command, stdin)[1])
            else:
                cpu, rss, digest = measure(command, stdin)
                times[label].append(cpu)
                memory[label].append(rss)
                digests[label] = digest
    return times, memory, digests


def ratio(times, slow, fast):
    """How many times as much CPU `slow` takes as `fast`: the median of the
    ratios within each round."""
    return statistics.median(s / f for s, f in zip(times[slow], times[fast]))


def table(title, commands, times, memory, unit="s", scale=1.0):
    print("%s\n" % title)
    print("| command | CPU %s (median of %d) | peak memory MiB (max) |" % (
        unit, len(next(iter(times.values())))))
    print("|---|---:|---:|")
    for label, _, _ in commands:
        print("| %s | %.*f | %.1f |" % (label, 1 if scale > 1 else 3,
                                         statistics.median(times[label]) * scale,
                                         max(memory[label])))
    print()


def machine():
    model = "unknown processor"
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                model = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    return "%s, %d cores, %s %s" % (model, os.cpu_count() or 0, platform.system(),
                                    platform.release())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--baseline", help="git revision to compare with")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--start-rounds", type=int, default=300)
    args = parser.parse_args()
    os.makedirs(WORK, exist_ok=True)

    builds = {"current": build(ROOT, "current")}
    if args.baseline:
        builds["baseline"] = build(export(args.baseline), "baseline")
    print("Machine: %s\n" % machine())

    own = [("bc -l, %d expressions" % EXPRESSIONS, ["bc", "-l"],
            generate("generate", "bc", EXPRESSIONS))]
    shared = [("bc -l, shared, %d expressions" % EXPRESSIONS, ["bc", "-l"],
               generate("shared", "bc", EXPRESSIONS))]
    start = [("bc -l, one expression", ["bc", "-l"], one_shot_input("bc"))]
    for name, build_dir in builds.items():
        advanced = os.path.join(build_dir, "morvel-advanced")
        basic = os.path.join(build_dir, "morvel")
        own += [
            ("morvel-advanced (%s), %d expressions" % (name, EXPRESSIONS), [advanced],
             generate("generate", "advanced", EXPRESSIONS)),
            ("morvel-advanced (%s), %d expressions" % (name, MANY_EXPRESSIONS), [advanced],
             generate("generate", "advanced", MANY_EXPRESSIONS)),
            ("morvel (%s), %d characters" % (name, BASIC_LENGTH), [basic],
             generate("generate", "basic", BASIC_LENGTH)),
        ]
        shared += [
            ("morvel-advanced (%s), shared, %d expressions" % (name, EXPRESSIONS), [advanced],
             generate("shared", "adv", EXPRESSIONS)),
            ("morvel-advanced (%s), shared, %d expressions" % (name, MANY_EXPRESSIONS),
             [advanced], generate("shared", "adv", MANY_EXPRESSIONS)),
        ]
        start += [
            ("morvel-advanced (%s), one expression" % name, [advanced],
             one_shot_input("advanced")),
            ("morvel (%s), one expression" % name, [basic], one_shot_input("basic")),
        ]

    times, memory, digests = run_rounds(own + shared, args.rounds)
    table("Throughput", own + shared, times, memory)
    start_times, start_memory, _ = run_rounds(start, args.start_rounds, one_shot=True)
    table("One-shot start-up", start, start_times, start_memory, "ms", 1000.0)

    def show(slow, fast, what):
        print("%s: %.2fx" % (what, ratio(times, slow, fast)))

    for name in builds:
        show("bc -l, %d expressions" % EXPRESSIONS,
             "morvel-advanced (%s), %d expressions" % (name, EXPRESSIONS),
             "bc -l / morvel-advanced (%s), own workload" % name)
        show("bc -l, shared, %d expressions" % EXPRESSIONS,
             "morvel-advanced (%s), shared, %d expressions" % (name, EXPRESSIONS),
             "bc -l / morvel-advanced (%s), shared workload" % name)
        for program in ("morvel-advanced", "morvel"):
            label = "%s (%s), one expression" % (program, name)
            print("%s / bc -l CPU, one expression: %.2fx; peak memory %.1f / %.1f MiB" % (
                label, ratio(start_times, label, "bc -l, one expression"),
                max(start_memory[label]), max(start_memory["bc -l, one expression"])))
        for workload in ("", "shared, "):
            few = "morvel-advanced (%s), %s%d expressions" % (name, workload, EXPRESSIONS)
            many = "morvel-advanced (%s), %s%d expressions" % (name, workload, MANY_EXPRESSIONS)
            print("morvel-advanced (%s) peak memory, %s%d / %d expressions: %.2f" % (
                name, workload, MANY_EXPRESSIONS, EXPRESSIONS,
                max(memory[many]) / max(memory[few])))
    if "baseline" in builds:
        for program, size in [("morvel-advanced", "%d expressions" % EXPRESSIONS),
                              ("morvel-advanced", "shared, %d expressions" % EXPRESSIONS),
                              ("morvel", "%d characters" % BASIC_LENGTH)]:
            show("%s (baseline), %s" % (program, size), "%s (current), %s" % (program, size),
                 "%s baseline / current, %s" % (program, size))
        same = all(digests[label.replace("current", "baseline")] == digests[label]
                   for label in digests if "(current)" in label)
        print("output identical to the baseline:", "yes" if same else "NO")


if __name__ == "__main__":
    main()
