// The engine seen from the page: the WebAssembly engine runs in a Web Worker and speaks UCI.
// Lines go to it through a ring in shared memory, its output lines come back as messages.

// The ring. control[0] counts the bytes written and control[1] the bytes read, both modulo
// 2^32; control[2] stays 0 (the engine sleeps by waiting on it). The page writes whole lines
// only and never more than the free space, so the engine always reads whole lines.
const RING_BYTES = 1 << 16; // a power of two

export class Engine {
  // onLine gets each line the engine prints; onError a message when the engine cannot run.
  constructor(onLine, onError) {
    if (!self.crossOriginIsolated) {
      throw new Error('the page must be served with cross-origin isolation (make web-serve does)');
    }
    this.control = new Int32Array(new SharedArrayBuffer(16), 0, 4);
    this.data = new Uint8Array(new SharedArrayBuffer(RING_BYTES));
    this.queue = []; // encoded lines waiting for space in the ring
    this.retry = null;
    this.worker = new Worker('engine-worker.js');
    this.worker.onmessage = (event) =>
      typeof event.data === 'string' ? onLine(event.data) : onError(event.data.error);
    this.worker.onerror = (event) => onError(event.message || 'the engine stopped');
    this.worker.postMessage({ control: this.control, data: this.data });
  }

  send(line) {
    const bytes = new TextEncoder().encode(line + '\n');
    if (bytes.length > RING_BYTES) throw new Error('line too long for the engine');
    this.queue.push(bytes);
    this.flush();
  }

  flush() {
    while (this.queue.length > 0) {
      const bytes = this.queue[0];
      const written = Atomics.load(this.control, 0);
      const free = RING_BYTES - ((written - Atomics.load(this.control, 1)) | 0);
      if (bytes.length > free) {
        if (this.retry === null) {
          this.retry = setTimeout(() => {
            this.retry = null;
            this.flush();
          }, 10);
        }
        return;
      }
      for (let i = 0; i < bytes.length; i++) this.data[(written + i) & (RING_BYTES - 1)] = bytes[i];
      Atomics.store(this.control, 0, (written + bytes.length) | 0);
      Atomics.notify(this.control, 0);
      this.queue.shift();
    }
  }
}
