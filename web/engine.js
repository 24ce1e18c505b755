// The engine seen from the page: the WebAssembly engine runs in a Web Worker and speaks UCI.
// On a cross-origin isolated page one worker lives as long as the page: lines go to it through
// a ring in shared memory and its output lines come back as messages. Elsewhere the page and a
// worker share no memory, so each "uci" and "go" runs in a worker of its own that gets the
// options, the position and the command when it starts, and "stop" ends that worker.

// The ring. control[0] counts the bytes written and control[1] the bytes read, both modulo
// 2^32; control[2] stays 0 (the engine sleeps by waiting on it). The page writes whole lines
// only and never more than the free space, so the engine always reads whole lines.
const RING_BYTES = 1 << 16; // a power of two

export class Engine {
  // onLine gets each line the engine prints; onError a message when the engine cannot run.
  constructor(onLine, onError) {
    this.onLine = onLine;
    this.onError = onError;
    this.isolated = self.crossOriginIsolated === true;
    if (this.isolated) {
      this.control = new Int32Array(new SharedArrayBuffer(16), 0, 4);
      this.data = new Uint8Array(new SharedArrayBuffer(RING_BYTES));
      this.queue = []; // encoded lines waiting for space in the ring
      this.retry = null;
      this.worker = this.startWorker({ control: this.control, data: this.data });
      this.worker.onmessage = (event) =>
        typeof event.data === 'string' ? onLine(event.data) : onError(event.data.error);
    } else {
      this.options = new Map(); // the last setoption line of each option
      this.position = 'position startpos';
      this.run = null; // { worker, best } of the command under way
    }
  }

  startWorker(message) {
    const worker = new Worker('engine-worker.js');
    // A worker of one command may report its end after the page has done with it.
    worker.onerror = (event) =>
      (this.isolated || this.run?.worker === worker) && this.onError(event.message || 'the engine stopped');
    worker.postMessage(message);
    return worker;
  }

  send(line) {
    if (this.isolated) {
      const bytes = new TextEncoder().encode(line + '\n');
      if (bytes.length > RING_BYTES) throw new Error('line too long for the engine');
      this.queue.push(bytes);
      this.flush();
      return;
    }
    const words = line.trim().split(/\s+/);
    switch (words[0]) {
      case 'uci':
        this.start([line], 'uciok');
        break;
      case 'isready':
        setTimeout(() => this.onLine('readyok'));
        break;
      case 'setoption': {
        // Every run starts with a new table: clearing it needs no run of its own.
        const name = line.replace(/^\s*setoption\s+name\s+/i, '').replace(/\s+value\s.*$/i, '').toLowerCase();
        if (name !== 'clear hash') this.options.set(name, line);
        break;
      }
      case 'position':
        this.position = line;
        break;
      case 'go':
        this.start(['uci', ...this.options.values(), this.position, line], 'bestmove');
        break;
      case 'stop':
        // The answer the engine gives to stop: the first move of its last line.
        if (this.run) this.end(`bestmove ${this.run.best}`);
        break;
      default:
        break; // ucinewgame: every run starts a new game anyway
    }
  }

  // One command in a worker of its own, ended by the engine's line that starts with last.
  start(lines, last) {
    if (this.run) this.end(null);
    // The lines of a "uci" given only to start the engine in its UCI mode are not the page's.
    const run = { worker: this.startWorker({ lines }), best: '0000', quiet: lines[0] === 'uci' && last !== 'uciok' };
    run.worker.onmessage = (event) => {
      if (this.run !== run) return;
      if (typeof event.data !== 'string') {
        this.onError(event.data.error);
        return;
      }
      const words = event.data.trim().split(/\s+/);
      if (run.quiet) {
        run.quiet = words[0] !== 'uciok';
        return;
      }
      const pv = words.indexOf('pv');
      if (words[0] === 'info' && pv > 0 && words[pv + 1]) run.best = words[pv + 1];
      if (words[0] === last) this.end(event.data);
      else this.onLine(event.data);
    };
    this.run = run;
  }

  end(line) {
    this.run.worker.terminate();
    this.run = null;
    if (line) this.onLine(line);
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
