// The Web Worker the engine runs in. The first message brings the input ring (web/engine.js);
// then the engine (tavik.js with tavik.wasm) starts, reads its lines from the ring and blocks
// there while none is waiting; each line it prints goes back to the page as a message (a
// string), and a failure as { error }.
self.onmessage = (event) => {
  self.onmessage = null;
  self.Module = {
    tavikInput: event.data,
    print: (line) => postMessage(line),
    printErr: (line) => console.warn(line),
    onAbort: (what) => postMessage({ error: String(what) }),
  };
  importScripts('tavik.js');
};
