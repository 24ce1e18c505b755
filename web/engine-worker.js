// The Web Worker the engine runs in. The first message brings the input ring (web/engine.js),
// or, on a page without cross-origin isolation, the lines of one command: then the worker lays
// out a ring of its own in shared WebAssembly memory (which needs no isolation while no other
// thread sees it) with those lines in it, and the engine waits there once it has read them
// until the page ends the worker (plain memory where even that is refused). Then the engine (tavik.js with tavik.wasm) starts and reads
// its lines from the ring; each line it prints goes back to the page as a message (a string),
// and a failure as { error }.
const PAGE_BYTES = 1 << 16;

function ownRing(lines) {
  const bytes = new TextEncoder().encode(lines.map((line) => line + '\n').join(''));
  let memory;
  try {
    memory = () => new WebAssembly.Memory({ initial: 1, maximum: 1, shared: true }).buffer;
    memory();
  } catch {
    memory = () => new ArrayBuffer(PAGE_BYTES);
    waitBySpinning();
  }
  const control = new Int32Array(memory(), 0, 4);
  const data = new Uint8Array(memory(), 0, PAGE_BYTES);
  if (bytes.length > PAGE_BYTES) throw new Error('the command is too long for the engine');
  data.set(bytes);
  control[0] = bytes.length;
  return { control, data };
}

// Where not even the worker's own memory may be shared, Atomics.wait refuses plain memory: a
// wait with a time (the engine's pauses at a limited strength) then spins on the clock, and a
// wait without one (for input that never comes) ends the engine, whose command is done.
function waitBySpinning() {
  Atomics.wait = (array, index, value, timeout) => {
    if (timeout === undefined || timeout === Infinity) throw new Error('the command is done');
    const end = performance.now() + timeout;
    while (performance.now() < end && Atomics.load(array, index) === value);
    return 'timed-out';
  };
}

self.onmessage = (event) => {
  self.onmessage = null;
  let input = event.data;
  if (input.lines) {
    try {
      input = ownRing(input.lines);
    } catch (error) {
      postMessage({ error: `this browser cannot run the engine here (${error.message})` });
      return;
    }
  }
  self.Module = {
    tavikInput: input,
    print: (line) => postMessage(line),
    printErr: (line) => console.warn(line),
    onAbort: (what) => postMessage({ error: String(what) }),
  };
  importScripts('tavik.js');
};
