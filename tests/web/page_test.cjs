// The web page in headless Chromium: an illegal move is refused, 1.e4 gets a legal answer,
// take back restores the position, the thinking line shows depth, score and moves, and a game
// as Black at the lowest strength is played by clicks to its end, which the page names.
// Arguments: the web build folder (site/ and npm/ in it) and the Chromium program.
'use strict';
const assert = require('node:assert/strict');
const path = require('node:path');
const { createRequire } = require('node:module');

const [buildDir, chromiumPath] = process.argv.slice(2);
const npmRequire = createRequire(path.join(path.resolve(buildDir), 'npm', 'package.json'));
const { chromium } = npmRequire('playwright-core');
const { Chess } = npmRequire('chess.js');

const START = new Chess().fen();
const THINKING = /^depth \d+ {2}score (?:[+-]\d+\.\d\d|-?M\d+) {2}\S+/;

// The same moves on every run (the engine's answers still vary with time).
let seed = 12345;
function pick(list) {
  seed = (seed * 1103515245 + 12345) % 2147483648;
  return list[seed % list.length];
}

const pageState = (page) => page.evaluate(() => document.body.dataset.state);
const pageFen = (page) => page.evaluate(() => document.body.dataset.fen);

async function squareCenter(page, square) {
  const box = await page.locator(`#board rect[data-square="${square}"]`).boundingBox();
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

async function clickMove(page, move) {
  for (const square of [move.from, move.to]) {
    const c = await squareCenter(page, square);
    await page.mouse.click(c.x, c.y);
  }
  if (move.promotion) {
    await page.locator(`.promotion-dialog-button[data-piece="${move.color}${move.promotion}"]`).click();
  }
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

// The game as the page lists it, replayed by chess.js: every move legal, the same position.
async function pageGame(page) {
  const chess = new Chess();
  for (const pair of await page.locator('#moves li').allTextContents()) {
    for (const san of pair.split(' ')) chess.move(san);
  }
  assert.equal(chess.fen(), await pageFen(page));
  return chess;
}

async function playRandomMove(page, chess) {
  const move = pick(chess.moves({ verbose: true }));
  await clickMove(page, move);
  await waitForTurn(page, chess.fen());
  return pageGame(page);
}

function expectedEnd(chess) {
  if (chess.isCheckmate()) return /^Checkmate: (White|Black) wins$/;
  if (chess.isStalemate()) return /stalemate/;
  if (chess.isThreefoldRepetition()) return /repetition/;
  if (chess.isDrawByFiftyMoves()) return /fifty-move/;
  if (chess.isInsufficientMaterial()) return /material/;
  return null;
}

async function main() {
  const { serve } = await import(path.join(__dirname, '..', '..', 'web', 'serve.mjs'));
  const server = await serve(path.join(buildDir, 'site'), 0);
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await waitForTurn(page, undefined);
    assert.equal(await pageState(page), 'player');

    // An illegal move goes back and starts no search.
    await dragMove(page, 'e2', 'e5');
    await page.waitForTimeout(300);
    assert.equal(await pageFen(page), START);
    assert.equal(await pageState(page), 'player');

    // 1.e4 by drag gets a legal answer (perhaps from the book).
    await page.selectOption('#movetime', '500');
    await dragMove(page, 'e2', 'e4');
    await waitForTurn(page, START);
    let chess = await pageGame(page);
    assert.equal(chess.history().join(' ').split(' ')[0], 'e4');
    assert.equal(chess.history().length, 2);
    const thinking = await page.textContent('#thinking');
    assert.ok(thinking === 'book move' || THINKING.test(thinking), thinking);

    // Take back: the start position, the person to move.
    await page.click('#take-back');
    await waitForTurn(page, chess.fen());
    assert.equal(await pageFen(page), START);
    assert.equal(await pageState(page), 'player');

    // 1.e4 again by clicks, then other moves until the engine thinks instead of playing from
    // its book: the line of its last search.
    await clickMove(page, { from: 'e2', to: 'e4' });
    await waitForTurn(page, START);
    chess = await pageGame(page);
    for (let i = 0; i < 10 && !THINKING.test(await page.textContent('#thinking')); i++) {
      chess = await playRandomMove(page, chess);
    }
    assert.match(await page.textContent('#thinking'), THINKING);

    // As Black at the lowest rating and 0.1 s a move: the engine opens, the game goes on by
    // clicks to its end, and the page names the reason chess.js finds.
    await page.check('#limit');
    await page.fill('#elo', '1200');
    await page.selectOption('#movetime', '100');
    await page.selectOption('#side', 'b');
    await waitForTurn(page, chess.fen());
    chess = await pageGame(page);
    assert.equal(chess.history().length, 1);
    for (let moves = 0; (await pageState(page)) !== 'over'; moves++) {
      assert.ok(moves < 300, 'the game should have ended');
      chess = await playRandomMove(page, chess);
    }
    console.log(chess.pgn());
    const end = await page.textContent('#status');
    console.log(end);
    assert.match(end, expectedEnd(chess) || /no end/);

    // A finished game can be taken back.
    await page.click('#take-back');
    await waitForTurn(page, chess.fen());
    assert.equal(await pageState(page), 'player');
    assert.ok((await pageGame(page)).history().length < chess.history().length);

    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
