// The web page in headless Chromium, through its own controls, at desktop and phone sizes:
// moves by drag, click and typing, the move list and browsing, levels and the engine's table,
// clocks, resign, draws, colours, the board's orientation, sounds, saving over a reload, PGN
// and FEN in and out, the position editor, a game of 400 plies and more, analysis and hints,
// the promotion dialog, serving (compressed, without isolation, from a file), and a game by
// clicks to its end. With a folder for screenshots as third argument it saves the README's.
// Arguments: the web build folder (site/ and npm/ in it), the Chromium program [, shots].
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { createRequire } = require('node:module');
const { pathToFileURL } = require('node:url');

const [buildDir, chromiumPath, shotDir] = process.argv.slice(2);
const npmRequire = createRequire(path.join(path.resolve(buildDir), 'npm', 'package.json'));
const { chromium } = npmRequire('playwright-core');
const { Chess } = npmRequire('chess.js');

const START = new Chess().fen();
const SIZES = {
  desktop: { width: 1280, height: 800 },
  wide: { width: 1920, height: 1080 },
  portrait: { width: 390, height: 844 },
  landscape: { width: 844, height: 390 },
};

// The same moves on every run (the engine's answers still vary with time).
let seed = 12345;
function pick(list) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return list[seed % list.length];
}

const pageState = (page) => page.evaluate(() => document.body.dataset.state);
const pageFen = (page) => page.evaluate(() => document.body.dataset.fen);
const pageView = (page) => page.evaluate(() => Number(document.body.dataset.view));

async function squareCenter(page, square) {
  const rect = page.locator(`#board rect[data-square="${square}"]`);
  await page.locator('#board').evaluate((board) => board.scrollIntoView({ block: 'nearest' }));
  // While the board turns its squares are drawn anew.
  let box = await rect.boundingBox();
  for (let tries = 0; !box && tries < 20; tries++) {
    await page.waitForTimeout(100);
    box = await rect.boundingBox();
  }
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

async function dragMove(page, from, to) {
  const a = await squareCenter(page, from);
  const b = await squareCenter(page, to);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await page.mouse.up();
}

async function clickSquare(page, square) {
  const c = await squareCenter(page, square);
  await page.mouse.click(c.x, c.y);
}

async function clickMove(page, move) {
  await clickSquare(page, move.from);
  await clickSquare(page, move.to);
  if (move.promotion) {
    await page.locator(`.promotion-dialog-button[data-piece="${move.color}${move.promotion}"]`).click();
  }
}

// The pieces the board shows, as the placement field of a FEN.
async function shownPlacement(page) {
  const pieces = await page.evaluate(() =>
    Object.fromEntries(
      [...document.querySelectorAll('#board g[data-square][data-piece]')].map((g) => [g.dataset.square, g.dataset.piece]),
    ),
  );
  const chess = new Chess();
  chess.clear();
  for (const [square, piece] of Object.entries(pieces)) chess.put({ color: piece[0], type: piece[1] }, square);
  return chess.fen().split(' ')[0];
}

// Waits until the position differs from fen and the page waits for the person or the game is
// over; fails on an error shown by the page.
async function waitForTurn(page, fen) {
  await page.waitForFunction(
    (before) =>
      document.body.dataset.fen !== before && ['player', 'over', 'error'].includes(document.body.dataset.state),
    fen,
    { timeout: 60000 },
  );
  assert.notEqual(await pageState(page), 'error', await page.textContent('#status'));
}

// The game as the page lists it, replayed by chess.js from fen: every move legal, the same
// position, a move number before every White move.
async function pageGame(page, fen = START) {
  const chess = new Chess(fen);
  const cells = await page.locator('#moves > *').evaluateAll((nodes) =>
    nodes.map((node) => ({ cls: node.className, text: node.textContent })),
  );
  for (const cell of cells) {
    if (cell.cls === 'number') assert.equal(cell.text, `${chess.moveNumber()}.`);
    if (cell.cls === 'move') chess.move(cell.text);
  }
  assert.equal(chess.fen(), await pageFen(page));
  return chess;
}

async function playRandomMove(page, chess) {
  const move = pick(chess.moves({ verbose: true }));
  const fen = chess.fen();
  await clickMove(page, move);
  await waitForTurn(page, fen);
  return pageGame(page, chess.history({ verbose: true })[0]?.before ?? fen);
}

function expectedEnd(chess) {
  if (chess.isCheckmate()) return /^Checkmate: (White|Black) wins/;
  if (chess.isStalemate()) return /stalemate/;
  if (chess.isThreefoldRepetition()) return /repetition/;
  if (chess.isDrawByFiftyMoves()) return /fifty-move/;
  if (chess.isInsufficientMaterial()) return /material/;
  return null;
}

// Sets a select through the page, answering a confirmation with accept.
async function choose(page, select, value, accept = true) {
  page.answer = accept;
  await page.selectOption(select, value);
  page.answer = true;
}

async function pasteAndPlay(page, text) {
  await page.locator('#pgn-box').evaluate((box) => (box.open = true));
  await page.fill('#pgn-text', text);
  await page.click('#pgn-load');
  await page.waitForFunction(() => ['player', 'engine', 'over'].includes(document.body.dataset.state));
}

async function shot(page, name) {
  if (!shotDir) return;
  await page.waitForTimeout(400); // the last move drawn
  await page.screenshot({ path: path.join(shotDir, `${name}.png`) });
}

// The board inside the window, square, not covered by the panel.
async function checkLayout(page, name) {
  const size = page.viewportSize();
  const boardBox = await page.locator('#board').boundingBox();
  assert.ok(Math.abs(boardBox.width - boardBox.height) < 2, `${name}: the board is square`);
  assert.ok(boardBox.width >= Math.min(size.width, size.height) * 0.6, `${name}: the board fills the window`);
  assert.ok(boardBox.x >= 0 && boardBox.x + boardBox.width <= size.width, `${name}: the board fits across`);
  assert.ok(boardBox.y >= 0 && boardBox.y + boardBox.height <= size.height, `${name}: the board fits down`);
  const panel = await page.locator('#status').boundingBox();
  const overlaps = panel.x < boardBox.x + boardBox.width && boardBox.x < panel.x + panel.width &&
    panel.y < boardBox.y + boardBox.height && boardBox.y < panel.y + panel.height;
  assert.ok(!overlaps, `${name}: the status does not cover the board`);
}

// A fresh page at a size; lines the page sends to the engine are kept in window.sentLines.
async function openPage(browser, url, size, options = {}) {
  const context = await browser.newContext({ viewport: SIZES[size], ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  // Confirmations are accepted unless page.answer says otherwise.
  page.answer = true;
  page.on('dialog', (dialog) => (page.answer || dialog.type() === 'beforeunload' ? dialog.accept() : dialog.dismiss()));
  await page.addInitScript(() => {
    const encode = TextEncoder.prototype.encode;
    window.sentLines = [];
    TextEncoder.prototype.encode = function (text) {
      window.sentLines.push(String(text).trim());
      return encode.call(this, text);
    };
  });
  await page.goto(url);
  await waitForTurn(page, undefined);
  return { page, errors, context };
}

async function testMovesAndBrowsing(browser, url) {
  const { page, errors, context } = await openPage(browser, url, 'desktop');
  await checkLayout(page, 'desktop');
  assert.equal(await page.inputValue('#level'), '1', 'a gentle level by default');
  assert.ok(await page.locator('#thinking').isHidden(), "the engine's line is hidden by default");

  // An illegal move goes back and starts no search.
  await dragMove(page, 'e2', 'e5');
  await page.waitForTimeout(300);
  assert.equal(await pageFen(page), START);
  assert.equal(await pageState(page), 'player');

  // 1.e4 by drag, then a move typed: each gets a legal answer, announced.
  await dragMove(page, 'e2', 'e4');
  await waitForTurn(page, START);
  let chess = await pageGame(page);
  assert.equal(chess.history()[0], 'e4');
  assert.match(await page.textContent('#announce'), /^Tavik played \S+$/);
  const typed = chess.moves().find((san) => /^N/.test(san));
  await page.fill('#move-input', typed.toLowerCase());
  await page.press('#move-input', 'Enter');
  await waitForTurn(page, chess.fen());
  chess = await pageGame(page);
  assert.equal(chess.history()[2], typed);
  await shot(page, 'web-page');

  // A game of 420 plies pasted as PGN: the list numbers every move, keeps the last in its
  // box, and the engine answers the next move (its position line starts after the last pawn
  // move or capture).
  await pasteAndPlay(page, fs.readFileSync(path.join(__dirname, 'long-game.pgn'), 'utf8'));
  chess = await pageGame(page);
  assert.equal(chess.history().length, 420);
  const reply = pick(chess.moves({ verbose: true }));
  await clickMove(page, reply);
  await waitForTurn(page, chess.fen());
  chess = await pageGame(page);
  assert.equal(chess.history().length, 422);
  const position = (await page.evaluate(() => window.sentLines)).findLast((line) => line.startsWith('position'));
  assert.ok(position.length < 1200, position);
  const list = await page.locator('#moves').boundingBox();
  const lastMove = await page.locator('#moves .move').last().boundingBox();
  assert.ok(lastMove.y >= list.y && lastMove.y + lastMove.height <= list.y + list.height + 1, `last move in view: ${JSON.stringify([list, lastMove])}`);
  assert.ok(lastMove.x + lastMove.width <= list.x + list.width + 1, 'the list does not grow sideways');

  // Browsing: a click on a move, the arrows, Home and End; the board follows.
  const fens = [START];
  const replay = new Chess();
  for (const san of chess.history()) fens.push((replay.move(san), replay.fen()));
  await page.locator('#moves .move[data-ply="10"]').click();
  await page.locator('#board').click({ position: { x: 1, y: 1 } });
  const steps = [[null, 10], ['ArrowLeft', 9], ['ArrowRight', 10], ['Home', 0], ['ArrowRight', 1], ['End', 422]];
  for (const [key, ply] of steps) {
    if (key) await page.keyboard.press(key);
    assert.equal(await pageView(page), ply, `after ${key}`);
    await page.waitForTimeout(50);
    assert.equal(await shownPlacement(page), fens[ply].split(' ')[0], `board after ${key}`);
  }

  // Playing on from an earlier position asks first; declined, nothing changes; accepted, the
  // later moves go.
  await page.locator('#moves .move[data-ply="2"]').click();
  const early = new Chess(fens[2]).moves({ verbose: true }).find((m) => m.piece === 'n');
  page.answer = false;
  await clickMove(page, early);
  await page.waitForTimeout(200);
  page.answer = true;
  assert.equal((await pageGame(page)).history().length, 422);
  await clickMove(page, early);
  await waitForTurn(page, chess.fen());
  chess = await pageGame(page);
  assert.equal(chess.history().length, 4);
  assert.deepEqual(errors, []);
  await context.close();
}

// New game, take back and a change of level clear the engine's table; the level's rating
// goes to the engine; the lowest level does not always answer alike.
async function testLevels(browser, url) {
  const { page, errors, context } = await openPage(browser, url, 'desktop');
  const sentAfter = async (action) => {
    await page.evaluate(() => (window.sentLines = []));
    await action();
    await page.waitForFunction(() => ['player', 'over'].includes(document.body.dataset.state));
    return page.evaluate(() => window.sentLines);
  };
  const cases = [
    ['take back', () => page.click('#take-back'), 'setoption name Clear Hash'],
    ['new game', () => page.click('#new-game'), 'ucinewgame'],
    ['level change', () => page.selectOption('#level', '0'), 'setoption name Clear Hash'],
  ];
  for (const [name, action, expected] of cases) {
    await dragMove(page, 'd2', 'd4');
    await waitForTurn(page, START);
    const lines = await sentAfter(action);
    assert.ok(lines.includes(expected), `${name}: ${lines.join(' | ')}`);
  }
  const lines = await sentAfter(async () => {
    await dragMove(page, 'e2', 'e4');
    await page.waitForFunction(() => window.sentLines.some((line) => line.startsWith('go')));
  });
  assert.ok(lines.includes('setoption name UCI_Elo value 900'), lines.join(' | '));
  assert.ok(lines.some((line) => /^go movetime 300\b/.test(line)), lines.join(' | '));

  const fen = 'r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 w - - 0 10';
  const answers = new Set();
  for (let i = 0; i < 8 && answers.size < 2; i++) {
    await pasteAndPlay(page, fen);
    // The pasted position itself on the board, the person to move: the state alone may still
    // be the last game's.
    await page.waitForFunction(
      (f) => document.body.dataset.fen === f && document.body.dataset.state === 'player',
      fen,
    );
    await clickMove(page, { from: 'a2', to: 'a3' });
    await waitForTurn(page, fen);
    answers.add(await pageFen(page));
  }
  assert.ok(answers.size >= 2, 'the lowest level varies its moves');
  assert.deepEqual(errors, []);
  await context.close();
}

// Clocks, resign, draw offers, colours, orientation, flip, check, sounds, confirmation, no
// move lost while the reply moves on the board.
async function testGame(browser, url) {
  const { page, errors, context } = await openPage(browser, url, 'wide');
  await checkLayout(page, 'wide');
  await choose(page, '#level', '7');
  await choose(page, '#clock', '180+2');
  assert.match(await page.textContent('#clock-bottom'), /^You +3:00$/);
  assert.match(await page.textContent('#clock-top'), /^Tavik \(Full strength\) +3:00$/);

  // The reply arrives with its animation: a move at once is not lost.
  const sounds = () => page.evaluate(() => Number(document.body.dataset.sounds || 0));
  const soundsBefore = await sounds();
  await dragMove(page, 'e2', 'e4');
  await page.waitForFunction((s) => / w /.test(document.body.dataset.fen) && document.body.dataset.fen !== s, START, {
    timeout: 60000,
  });
  let chess = new Chess(await pageFen(page));
  const quick = chess.moves({ verbose: true }).find((m) => m.piece === 'n');
  await clickMove(page, quick);
  await waitForTurn(page, chess.fen());
  chess = await pageGame(page);
  assert.equal(chess.history().length, 4);
  assert.equal(await sounds(), soundsBefore + 4, 'one sound a move');
  const seconds = async () => {
    const [, m, s] = (await page.textContent('#clock-bottom')).match(/(\d+):(\d\d)/);
    return Number(m) * 60 + Number(s);
  };
  const first = await seconds();
  assert.ok(first >= 180, 'the increment is added');
  await page.waitForTimeout(1500);
  assert.ok((await seconds()) < first, 'the clock runs from the second move');

  // A draw offered early is declined; resigning asks and ends the game.
  await page.click('#offer-draw');
  assert.match(await page.textContent('#notice'), /declines/);
  await page.click('#resign');
  assert.match(await page.textContent('#status'), /^You resigned: Black wins \(0-1\)$/);

  // A setting that starts a new game asks first while a game is under way.
  await page.uncheck('#sounds');
  await page.click('#new-game');
  await dragMove(page, 'e2', 'e4');
  await waitForTurn(page, START);
  await choose(page, '#side', 'b', false);
  assert.equal(await page.inputValue('#side'), 'w');
  assert.equal((await pageGame(page)).history().length, 2);
  assert.equal(await sounds(), soundsBefore + 4, 'sounds off');

  // The board turns to the side played, random gives either, flip turns it round.
  const whiteBelow = async () => {
    await page.waitForTimeout(250); // the board turns
    return (await squareCenter(page, 'a1')).y > (await squareCenter(page, 'a8')).y;
  };
  const sides = new Set();
  for (let i = 0; i < 20 && sides.size < 2; i++) {
    await choose(page, '#side', 'w'); // so that choosing random again is a change
    await waitForTurn(page, 'none');
    assert.ok(await whiteBelow(), 'the board follows White');
    await choose(page, '#side', 'random');
    await waitForTurn(page, 'none');
    const player = (await page.textContent('#status')).includes('White') ? 'w' : 'b';
    sides.add(player);
    assert.equal(await whiteBelow(), player === 'w', 'the board follows the side');
  }
  assert.equal(sides.size, 2, 'random gives both colours');
  const before = await whiteBelow();
  await page.click('#flip');
  assert.equal(await whiteBelow(), !before);

  // Check is marked on the king.
  await pasteAndPlay(page, 'rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3');
  assert.equal(await page.locator('#board .marker-check').count(), 1);
  assert.match(await page.textContent('#status'), /^Checkmate: Black wins/);
  await pasteAndPlay(page, '4k3/8/8/8/8/8/4r3/4K3 w - - 0 1');
  assert.equal(await page.locator('#board .marker-check').count(), 1);
  assert.match(await page.textContent('#status'), /check/);
  assert.deepEqual(errors, []);
  await context.close();
}

// The game and the settings survive a reload; leaving asks; PGN out and in, FEN in, editor;
// the promotion dialog closes with a new game.
async function testKeeping(browser, url) {
  const { page, errors, context } = await openPage(browser, url, 'portrait');
  await checkLayout(page, 'portrait');
  await choose(page, '#level', '6');
  await dragMove(page, 'e2', 'e4');
  await waitForTurn(page, START);
  await page.locator('#board').click({ position: { x: 1, y: 1 } });
  await page.keyboard.press('ArrowLeft');
  const game = (await pageGame(page)).pgn();
  await shot(page, 'web-phone');
  await page.reload();
  await waitForTurn(page, undefined);
  assert.equal((await pageGame(page)).pgn(), game);
  assert.equal(await pageView(page), 1);
  assert.equal(await page.inputValue('#level'), '6');

  await page.locator('#pgn-box').evaluate((box) => (box.open = true));
  await page.click('#pgn-show');
  const pgn = await page.inputValue('#pgn-text');
  assert.match(pgn, /\[Result "\*"\]/);
  assert.match(pgn, /\[White "Player"\]\n\[Black "Tavik \(Master, UCI_Elo 2000\)"\]/);
  const download = page.waitForEvent('download');
  await page.click('#pgn-download');
  const file = await (await download).createReadStream();
  let text = '';
  for await (const chunk of file) text += chunk;
  assert.match(text, /1\. e4 \S+ \*$/);

  // The editor: an empty board, three pieces, Black to move.
  await page.click('#edit');
  await page.click('#edit-clear');
  for (const [piece, square] of [['wk', 'g1'], ['bk', 'g8'], ['wq', 'd1']]) {
    await page.click(`#palette [data-piece="${piece}"]`);
    await clickSquare(page, square);
  }
  await page.selectOption('#edit-turn', 'b');
  await page.click('#edit-done');
  await waitForTurn(page, START);
  assert.equal(await pageFen(page), '6k1/8/8/8/8/8/8/3Q2K1 b - - 0 1');

  // A pawn to promote: the dialog opens; a new game closes it; a click where it was is a
  // click on the new board.
  await pasteAndPlay(page, '8/P5k1/8/8/8/8/8/K7 w - - 0 1');
  await clickMove(page, { from: 'a7', to: 'a8' });
  await page.waitForSelector('.promotion-dialog-button');
  await page.click('#new-game');
  await page.waitForTimeout(300);
  assert.equal(await page.locator('.promotion-dialog-button').count(), 0);
  await clickSquare(page, 'a8');
  await page.waitForTimeout(200);
  assert.equal(await pageFen(page), START);

  // Leaving a game under way asks.
  await dragMove(page, 'e2', 'e4');
  await waitForTurn(page, START);
  const asked = page.waitForEvent('dialog');
  await page.close({ runBeforeUnload: true });
  assert.equal((await asked).type(), 'beforeunload');
  assert.deepEqual(errors, []);
  await context.close();
}

// Analysis of the position shown (lines, bar, graph), hints, the thinking line on request,
// in landscape on a phone and in dark mode.
async function testAnalysis(browser, url) {
  const { page, errors, context } = await openPage(browser, url, 'landscape', { colorScheme: 'dark' });
  await checkLayout(page, 'landscape');
  await page.click('#hint');
  await page.waitForFunction(() => /^Hint: \S+$/.test(document.getElementById('notice').textContent), null, {
    timeout: 10000,
  });
  assert.equal(await page.locator('#board .arrow').count(), 1);
  await page.check('#show-thinking');
  await dragMove(page, 'g1', 'f3');
  await waitForTurn(page, START);
  assert.ok(await page.locator('#thinking').isVisible());
  await page.locator('#analysis-box summary').click();
  await page.selectOption('#multipv', '3');
  await page.check('#analyse');
  await page.waitForFunction(() => document.querySelectorAll('#lines li').length === 3, null, { timeout: 10000 });
  assert.match(await page.textContent('#lines li'), /^[+-](\d+\.\d\d|M\d+) {2}depth \d+ {2}\S+/);
  assert.ok(await page.locator('#eval-bar').isVisible());
  await page.locator('#moves .move[data-ply="1"]').click();
  await page.waitForFunction(() => document.querySelectorAll('#lines li').length === 3, null, { timeout: 10000 });
  assert.equal(await page.locator('#graph polyline').count(), 1);
  await shot(page, 'web-analysis');
  assert.deepEqual(errors, []);
  await context.close();
}

// Served without cross-origin isolation the page says what it lacks and still plays (each
// search in a worker of its own, the low levels sleeping in it); compression and caching; a
// page opened from the file says what to run.
async function testServing(browser, url, plainUrl, siteDir) {
  const { page, errors, context } = await openPage(browser, plainUrl, 'desktop');
  assert.match(await page.textContent('#notice'), /cross-origin isolation headers/);
  await choose(page, '#level', '0');
  await dragMove(page, 'e2', 'e4');
  await waitForTurn(page, START);
  let chess = await pageGame(page);
  for (let i = 0; i < 3; i++) chess = await playRandomMove(page, chess);
  assert.deepEqual(errors, []);
  await context.close();

  const get = (file, headers) =>
    new Promise((done, fail) => {
      http.get(new URL(file, url), { headers }, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => done({ response, size: Buffer.concat(chunks).length }));
      }).on('error', fail);
    });
  const plain = await get('tavik.wasm', {});
  const packed = await get('tavik.wasm', { 'Accept-Encoding': 'gzip, deflate, br' });
  assert.equal(packed.response.headers['content-encoding'], 'br');
  assert.ok(packed.size < plain.size / 3, `${packed.size} of ${plain.size}`);
  const again = await get('tavik.wasm', { 'If-None-Match': packed.response.headers.etag });
  assert.equal(again.response.statusCode, 304);

  const local = await browser.newPage();
  await local.goto(pathToFileURL(path.join(siteDir, 'index.html')).href);
  assert.match(await local.textContent('#status'), /make web-serve/);
  await local.close();
}

// As Black at the lowest level: the engine opens, the game goes on by clicks to its end,
// which the page names; a finished game can be taken back.
async function testWholeGame(browser, url) {
  const { page, errors, context } = await openPage(browser, url, 'desktop');
  await page.selectOption('#level', '0');
  await page.selectOption('#side', 'b');
  await waitForTurn(page, START);
  let chess = await pageGame(page);
  assert.equal(chess.history().length, 1);
  for (let moves = 0; (await pageState(page)) !== 'over'; moves++) {
    assert.ok(moves < 300, 'the game should have ended');
    chess = await playRandomMove(page, chess);
  }
  console.log(chess.pgn());
  const end = await page.textContent('#status');
  console.log(end);
  assert.match(end, expectedEnd(chess) || /no end/);
  await page.click('#take-back');
  await waitForTurn(page, chess.fen());
  assert.equal(await pageState(page), 'player');
  assert.ok((await pageGame(page)).history().length < chess.history().length);
  assert.deepEqual(errors, []);
  await context.close();
}

async function main() {
  const { serve } = await import(path.join(__dirname, '..', '..', 'web', 'serve.mjs'));
  const siteDir = path.join(buildDir, 'site');
  const server = await serve(siteDir, 0);
  const plainServer = await serve(siteDir, 0, { isolation: false });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const plainUrl = `http://127.0.0.1:${plainServer.address().port}/`;
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--allow-file-access-from-files'],
  });
  try {
    const only = process.env.WEB_TEST_ONLY;
    const tests = { testMovesAndBrowsing, testLevels, testGame, testKeeping, testAnalysis, testWholeGame };
    for (const [name, test] of Object.entries(tests)) {
      if (only && !name.includes(only)) continue;
      const started = Date.now();
      await test(browser, url);
      console.log(`${name}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
    }
    if (!only || 'testServing'.includes(only)) await testServing(browser, url, plainUrl, siteDir);
  } finally {
    await browser.close();
    server.close();
    plainServer.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
