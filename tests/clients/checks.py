# What the client tests share: one "ok" or "FAIL" line per check, the failures kept for the
# exit status, and a time limit on every answer awaited from the engine.
import asyncio
import logging
import os

failures = []
# The messages of warning level and above that python-chess logs, once Warnings is added to
# its logger.
warnings = []


def check(ok, text):
    print(("ok   " if ok else "FAIL ") + text, flush=True)
    if not ok:
        failures.append(text)


async def within(awaitable, what, seconds=20):
    """The result, or the end of the run when the engine does not answer in time."""
    try:
        return await asyncio.wait_for(awaitable, seconds)
    except asyncio.TimeoutError:
        check(False, "%s: no answer within %d s" % (what, seconds))
        os._exit(1)


class Warnings(logging.Handler):
    def emit(self, record):
        if record.levelno >= logging.WARNING:
            warnings.append(record.getMessage())
