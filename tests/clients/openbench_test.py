#!/usr/bin/env python3
"""The engine as OpenBench's worker builds and benches it, with OpenBench's own client code.

Usage: openbench_test.py <source folder> <reference engine>

OPENBENCH_DIR names an OpenBench checkout; without it the test is skipped (exit 77). The
tracked and unignored files of the source folder are copied to a fresh folder, as the worker
unpacks a commit, and built there by the worker's make command (make -j EXE=<name>, with
CXX=<compiler> for each C++ compiler found, and once without) with no CMake on PATH. Four
copies of each engine's bench then run at once through the worker's bench function, which
must find the reference engine's node count in every one within its time limit.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import types

SKIP = 77
COPIES = 4


def load_client(openbench):
    client = os.path.join(openbench, "Client")
    if not os.path.isfile(os.path.join(client, "bench.py")):
        print("OPENBENCH_DIR has no Client/bench.py: skipped")
        sys.exit(SKIP)
    sys.path.insert(0, client)
    sys.dont_write_bytecode = True  # nothing written into the checkout
    try:
        import requests  # noqa: F401  (the client's network code; building and benching need none)
    except ImportError:
        sys.modules["requests"] = types.ModuleType("requests")
    import bench
    import utils
    return bench, utils


def path_without_cmake(folder):
    """A PATH of one folder holding links to every program on PATH but CMake's."""
    os.makedirs(folder)
    for directory in os.environ.get("PATH", "").split(os.pathsep):
        if not os.path.isdir(directory):
            continue
        for name in os.listdir(directory):
            target = os.path.join(folder, name)
            if name in ("cmake", "ctest", "cpack") or os.path.lexists(target):
                continue
            os.symlink(os.path.join(directory, name), target)
    return folder


def copy_sources(source, folder):
    """The files of a commit of the working tree: tracked and unignored ones."""
    files = subprocess.run(
        ["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        check=True, capture_output=True).stdout.decode().split("\0")
    for name in filter(None, files):
        if os.path.isfile(os.path.join(source, name)):
            os.makedirs(os.path.join(folder, os.path.dirname(name)), exist_ok=True)
            shutil.copy2(os.path.join(source, name), os.path.join(folder, name))


def main():
    source, reference = sys.argv[1], os.path.abspath(sys.argv[2])
    openbench = os.environ.get("OPENBENCH_DIR")
    if not openbench:
        print("OPENBENCH_DIR is not set: skipped")
        return SKIP
    bench, utils = load_client(openbench)

    output = subprocess.run([reference, "bench"], check=True, capture_output=True).stdout
    expected, _ = bench.parse_stream_output(output)
    if expected is None:
        print("FAIL: no node count in the reference engine's bench")
        return 1
    print("reference bench: %d nodes" % expected)

    compilers = [None] + [c for c in ("g++", "clang++") if shutil.which(c)]
    failures = 0
    with tempfile.TemporaryDirectory() as temp:
        tools = path_without_cmake(os.path.join(temp, "bin"))
        make_path = os.path.join(temp, "Tavik-tmp")
        copy_sources(source, make_path)
        env = dict(os.environ, PATH=tools)
        for compiler in compilers:
            name = "Tavik-%s" % (compiler or "default").replace("+", "p")
            command = utils.makefile_command(None, make_path, name, compiler)
            print("$ %s" % " ".join(command))
            built = subprocess.run(command, cwd=make_path, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if built.returncode or not utils.check_for_engine_binary(os.path.join(make_path, name)):
                print(built.stdout.decode())
                print("FAIL: %s was not built" % name)
                failures += 1
                continue
            os.chdir(make_path)
            try:
                nps, nodes = bench.run_benchmark(name, COPIES, 1, expected)
                print("%s: %d copies at once, each %d nodes, %d nps" % (name, COPIES, nodes, nps))
            except Exception as error:  # the worker's own bench failures
                print("FAIL: %s" % getattr(error, "message", error))
                failures += 1
            finally:
                os.chdir(temp)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
