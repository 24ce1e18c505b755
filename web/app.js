// The page: games against the engine and analysis. chess.js keeps the rules (legal moves, game
// end), so only legal moves are played and sent; cm-chessboard draws the board and takes moves
// by drag or click; the engine answers in its worker (engine.js) over UCI.
import { BORDER_TYPE, COLOR, Chessboard, INPUT_EVENT_TYPE } from './vendor/cm-chessboard/src/Chessboard.js';
import { ARROW_TYPE, Arrows } from './vendor/cm-chessboard/src/extensions/arrows/Arrows.js';
import { MARKER_TYPE, Markers } from './vendor/cm-chessboard/src/extensions/markers/Markers.js';
import {
  PROMOTION_DIALOG_RESULT_TYPE,
  PromotionDialog,
} from './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Chess, DEFAULT_POSITION } from './vendor/chess.js/chess.js';
import { Engine } from './engine.js';
import { playSound } from './sounds.js';
import { PositionEditor } from './editor.js';

const $ = (id) => document.getElementById(id);

// The levels, weakest first: the engine's UCI_Elo (null: no limit) and its time per move. At
// the three lowest the engine weighs three lines and plays any whose score is within spread
// centipawns of the best, so that the same moves do not always give the same game.
const LEVELS = [
  { name: 'Beginner', elo: 900, ms: 300, spread: 60 },
  { name: 'Novice', elo: 1100, ms: 500, spread: 40 },
  { name: 'Casual', elo: 1300, ms: 500, spread: 20 },
  { name: 'Club', elo: 1500, ms: 1000, spread: 0 },
  { name: 'Strong club', elo: 1700, ms: 1000, spread: 0 },
  { name: 'Expert', elo: 1850, ms: 1000, spread: 0 },
  { name: 'Master', elo: 2000, ms: 2000, spread: 0 },
  { name: 'Full strength', elo: null, ms: 2000, spread: 0 },
];
const DEFAULT_LEVEL = 1;
const HINT_MS = 1000;
// The engine accepts a draw from this many plies on when its score is within DRAW_CP.
const DRAW_FROM_PLY = 60;
const DRAW_CP = 30;
const MATE_CP = 10000; // a mate as a score in centipawns, for the bar and the graph

const GAME_KEY = 'tavik-game';
const SETTINGS_KEY = 'tavik-settings';

const sideName = (color) => (color === 'w' ? 'White' : 'Black');
const other = (color) => (color === 'w' ? 'b' : 'w');
const turnOf = (fen) => fen.split(' ')[1];
const uciMove = (move) => move.from + move.to + (move.promotion || '');

// The game: its start position, its moves (chess.js's verbose moves), the position after each
// ply (fens[0] the start) and the engine's score from White's side of each position it saw.
// view is the ply shown; result is set once the game is over ({ text, score: "1-0" ... }).
const state = {
  startFen: DEFAULT_POSITION,
  moves: [],
  fens: [DEFAULT_POSITION],
  scores: [],
  view: 0,
  result: null,
  player: 'w',
  level: DEFAULT_LEVEL,
  clock: 'none',
  clocks: null, // { w, b, inc } in milliseconds, or null without a clock
  flipped: false,
};
let generation = 0; // counts the changes that throw positions away, for the answers still due
let engine = null;
let engineReady = false;
// The searches asked of the engine whose "bestmove" has not come yet, oldest first. A search
// the page no longer wants is marked stale and its answer dropped.
const searches = [];
let lastStrength; // the UCI_Elo of the last search (null: none), to clear the table on a change
let turnStarted = 0; // when the side to move started thinking, for its clock
let editor = null;

const board = new Chessboard($('board'), {
  position: DEFAULT_POSITION,
  assetsUrl: './vendor/cm-chessboard/assets/',
  style: { borderType: BORDER_TYPE.frame, animationDuration: 200, showCoordinates: true },
  extensions: [{ class: Markers }, { class: Arrows }, { class: PromotionDialog }],
});
const CHECK_MARKER = { class: 'marker-check', slice: 'markerSquare' };

const atEnd = () => state.view === state.moves.length;
const endFen = () => state.fens[state.fens.length - 1];
const inProgress = () => state.moves.length > 0 && !state.result;
const level = () => LEVELS[state.level];

function setStatus(stateName, text) {
  document.body.dataset.state = stateName;
  $('status').textContent = text;
}

function notice(text) {
  $('notice').hidden = !text;
  $('notice').textContent = text || '';
}

// The reason a position ends the game, or null.
function ruleEnd(chess) {
  if (chess.isCheckmate()) {
    const winner = other(chess.turn());
    return { text: `Checkmate: ${sideName(winner)} wins`, score: winner === 'w' ? '1-0' : '0-1' };
  }
  const draw = (text) => ({ text, score: '1/2-1/2' });
  if (chess.isStalemate()) return draw('Draw by stalemate');
  if (chess.isThreefoldRepetition()) return draw('Draw by threefold repetition');
  if (chess.isDrawByFiftyMoves()) return draw('Draw by the fifty-move rule');
  if (chess.isInsufficientMaterial()) return draw('Draw: not enough material to mate');
  return null;
}

// The game as one chess.js game (for the rules that need the history, and the PGN).
function gameChess() {
  const chess = new Chess(state.startFen);
  for (const move of state.moves) chess.move(move.san);
  return chess;
}
// The same, kept up to date move by move: replaying a long game at every move would be slow.
let endChess = new Chess();

// ---- The engine ----

let sentOptions = new Map();
function setOption(name, value) {
  if (sentOptions.get(name) === String(value)) return;
  sentOptions.set(name, String(value));
  engine.send(`setoption name ${name} value ${value}`);
}

// "position fen <after the last pawn move or capture> moves ...": the moves before it can no
// longer repeat a position, so the line stays short however long the game.
function positionCommand(ply) {
  let from = ply;
  while (from > 0 && state.fens[from].split(' ')[4] !== '0') from--;
  const moves = state.moves.slice(from, ply).map(uciMove);
  return `position fen ${state.fens[from]}${moves.length > 0 ? ` moves ${moves.join(' ')}` : ''}`;
}

// kind: "move" (the engine's move at its level), "hint" or "analysis" (full strength).
function startSearch(kind, ply) {
  const limited = kind === 'move' && level().elo !== null;
  const strength = limited ? level().elo : null;
  if (limited && lastStrength !== strength) engine.send('setoption name Clear Hash');
  lastStrength = strength;
  setOption('UCI_LimitStrength', limited);
  if (limited) setOption('UCI_Elo', strength);
  const lines = kind === 'analysis' ? Number($('multipv').value) : kind === 'move' && level().spread > 0 ? 3 : 1;
  setOption('MultiPV', lines);
  engine.send(positionCommand(ply));
  let go = 'go infinite';
  if (kind === 'hint') go = `go movetime ${HINT_MS}`;
  if (kind === 'move') {
    go = `go movetime ${level().ms}`;
    if (state.clocks) {
      const { w, b, inc } = state.clocks;
      go += ` wtime ${Math.max(1, Math.round(w))} btime ${Math.max(1, Math.round(b))} winc ${inc} binc ${inc}`;
    }
  }
  const search = { kind, ply, generation, stale: false, lines: [], fen: state.fens[ply] };
  searches.push(search);
  engine.send(go);
  return search;
}

const activeSearch = () => searches.find((search) => !search.stale);

// Drops the answers of the searches under way, of one kind or all.
function cancelSearches(kind) {
  const dropped = searches.filter((search) => !search.stale && (!kind || search.kind === kind));
  if (dropped.length > 0) engine.send('stop');
  for (const search of dropped) search.stale = true;
  if (!kind || kind === 'hint') board.removeArrows();
}

// "info ... multipv K depth D ... score cp S | mate M ... pv m1 m2 ...", or null.
function parseInfo(words) {
  const at = (word) => words.indexOf(word);
  if (at('depth') < 0 || at('score') < 0 || at('pv') < 0) return null;
  if (words.includes('lowerbound') || words.includes('upperbound')) return null;
  const kind = words[at('score') + 1];
  const value = Number(words[at('score') + 2]);
  return {
    index: at('multipv') < 0 ? 1 : Number(words[at('multipv') + 1]),
    depth: Number(words[at('depth') + 1]),
    cp: kind === 'mate' ? Math.sign(value) * (MATE_CP - Math.abs(value)) : value,
    mate: kind === 'mate' ? value : null,
    pv: words.slice(at('pv') + 1),
  };
}

// The score as shown, from White's side: "+0.35", "-M3".
function scoreText(line, fen) {
  const sign = turnOf(fen) === 'w' ? 1 : -1;
  if (line.mate !== null) return `${sign * line.mate < 0 ? '-' : ''}M${Math.abs(line.mate)}`;
  const value = sign * line.cp;
  return `${value >= 0 ? '+' : ''}${(value / 100).toFixed(2)}`;
}

// The line's moves in standard notation, as far as they are legal.
function lineSan(pv, fen) {
  const chess = new Chess(fen);
  const san = [];
  for (const word of pv) {
    try {
      san.push(chess.move({ from: word.slice(0, 2), to: word.slice(2, 4), promotion: word[4] }).san);
    } catch {
      break;
    }
  }
  return san;
}

function onInfo(search, words) {
  const line = parseInfo(words);
  if (!line) return;
  search.lines[line.index - 1] = line;
  if (line.index !== 1) {
    if (search.kind === 'analysis') showLines(search);
    return;
  }
  state.scores[search.ply] = (turnOf(search.fen) === 'w' ? 1 : -1) * line.cp;
  $('thinking').textContent =
    `depth ${line.depth}  score ${scoreText(line, search.fen)}  ${lineSan(line.pv, search.fen).join(' ')}`;
  if (search.kind === 'analysis') showLines(search);
  showEvaluation();
}

// The move of a finished search: the best, or at the low levels any line close to it.
function chooseMove(search, best) {
  const spread = search.kind === 'move' ? level().spread : 0;
  const lines = search.lines.filter(Boolean);
  if (spread === 0 || lines.length < 2 || lines[0].pv[0] !== best) return best;
  const close = lines.filter((line) => line.depth >= lines[0].depth - 1 && line.cp >= lines[0].cp - spread);
  return close[Math.floor(Math.random() * close.length)].pv[0];
}

function onBestMove(search, answer) {
  if (search.kind === 'hint') {
    showHint(answer, search.fen);
    return;
  }
  if (search.kind !== 'move') return;
  const chosen = chooseMove(search, answer);
  const move = new Chess(endFen()).moves({ verbose: true }).find((m) => uciMove(m) === chosen);
  if (!move) {
    setStatus('error', `Tavik answered with an illegal move: ${chosen}`);
    return;
  }
  if (search.lines.length === 0) $('thinking').textContent = 'book move';
  $('announce').textContent = `Tavik played ${move.san}`;
  addMove(move);
}

function onEngineLine(line) {
  const words = line.trim().split(/\s+/);
  if (words[0] === 'uciok') {
    engine.send('isready');
  } else if (words[0] === 'readyok' && !engineReady) {
    engineReady = true;
    restoreGame();
  } else if (words[0] === 'info' && searches.length > 0 && !searches[0].stale) {
    onInfo(searches[0], words);
  } else if (words[0] === 'bestmove') {
    const search = searches.shift();
    if (search && !search.stale) onBestMove(search, words[1] || '');
    nextTurn();
  }
}

// ---- The game ----

function addMove(move) {
  const wasAtEnd = atEnd();
  chargeClock(move.color);
  state.moves.push(move);
  endChess.move(move.san);
  state.fens.push(endChess.fen());
  state.result = ruleEnd(endChess);
  if (wasAtEnd) state.view = state.moves.length;
  if ($('sounds').checked) playSound(move.captured ? 'capture' : 'move');
  update(true);
}

// Throws away the moves after ply (take back, playing on from an earlier position).
function truncate(ply) {
  generation++;
  closePromotionDialog();
  cancelSearches();
  state.moves.length = ply;
  state.fens.length = ply + 1;
  endChess = gameChess();
  state.scores.length = Math.min(state.scores.length, ply + 1);
  state.result = null;
  state.view = ply;
  engine.send('setoption name Clear Hash');
}

// The clock of the side that has just moved: its thinking time off, the increment on. Clocks
// run from each side's second move.
function chargeClock(color) {
  if (!state.clocks) return;
  const now = performance.now();
  if (state.moves.length >= 2) state.clocks[color] += state.clocks.inc - (now - turnStarted);
  turnStarted = now;
}

function clockLeft(color) {
  if (!state.clocks) return null;
  const running = !state.result && state.moves.length >= 2 && turnOf(endFen()) === color;
  return state.clocks[color] - (running ? performance.now() - turnStarted : 0);
}

function clockText(ms) {
  const left = Math.max(0, ms);
  const minutes = Math.floor(left / 60000);
  const seconds = Math.floor(left / 1000) % 60;
  const text = `${minutes}:${String(seconds).padStart(2, '0')}`;
  return left < 10000 ? `${text}.${Math.floor(left / 100) % 10}` : text;
}

function showClocks() {
  const bottom = state.flipped ? other(state.player) : state.player;
  for (const [id, color] of [['clock-bottom', bottom], ['clock-top', other(bottom)]]) {
    const element = $(id);
    const left = clockLeft(color);
    const name = color === state.player ? 'You' : `Tavik (${level().name})`;
    element.textContent = left === null ? name : `${name}  ${clockText(left)}`;
    element.dataset.color = color;
    element.classList.toggle('running', left !== null && !state.result && turnOf(endFen()) === color);
    if (left !== null && left <= 0 && !state.result) {
      state.clocks[color] = 0;
      finish({ text: `${sideName(other(color))} wins on time`, score: color === 'w' ? '0-1' : '1-0' });
    }
  }
}
setInterval(() => state.clocks && inProgress() && showClocks(), 100);

function finish(result) {
  cancelSearches('move');
  cancelSearches('hint');
  state.result = result;
  update(false);
}

// Shows the game and hands the move to the engine or to the person.
function update(animated) {
  const fen = state.fens[state.view];
  document.body.dataset.fen = endFen();
  document.body.dataset.view = String(state.view);
  const shown = board.setPosition(fen, animated);
  // The board drops the promise of an animation cut short by a new position: a second
  // later the board is still in any case.
  const turn = ++animations;
  if (animated) {
    const done = () => turn === animations && drawnAnimations !== turn && replayClicks();
    shown.then(done);
    setTimeout(done, 1000);
  } else {
    drawnAnimations = turn;
    heldSquares.length = 0;
  }
  board.removeMarkers(MARKER_TYPE.square);
  board.removeMarkers(CHECK_MARKER);
  const last = state.moves[state.view - 1];
  if (last) for (const square of [last.from, last.to]) board.addMarker(MARKER_TYPE.square, square);
  const chess = new Chess(fen);
  if (chess.isCheck()) {
    const king = chess.findPiece({ type: 'k', color: chess.turn() })[0];
    board.addMarker(CHECK_MARKER, king);
  }
  showMoves();
  showClocks();
  showEvaluation();
  save();
  nextTurn();
}

// After every change: the engine's move, the analysis, the person's input and the status.
function nextTurn() {
  if (!engineReady || editor) return;
  board.disableMoveInput();
  const end = state.result;
  const engineToMove = !end && turnOf(endFen()) !== state.player;
  if (engineToMove && !searches.some((s) => !s.stale && s.kind === 'move')) {
    cancelSearches();
    startSearch('move', state.moves.length);
  }
  const analysing = $('analyse').checked && !engineToMove;
  const analysis = searches.find((s) => !s.stale && s.kind === 'analysis');
  if (analysis && (!analysing || analysis.ply !== state.view || analysis.generation !== generation)) {
    cancelSearches('analysis');
  }
  if (analysing && !searches.some((s) => !s.stale && s.kind === 'analysis')) {
    if (searches.every((s) => s.stale || s.kind !== 'hint')) startSearch('analysis', state.view);
  }
  if (!analysing) $('lines').replaceChildren();
  document.body.classList.toggle('analysing', analysing);
  const viewTurn = turnOf(state.fens[state.view]);
  if (end) {
    setStatus('over', `${end.text} (${end.score})`);
  } else if (engineToMove) {
    setStatus('engine', 'Tavik is thinking…');
  } else {
    const check = new Chess(endFen()).isCheck() ? ': check' : '';
    setStatus('player', `Your move (${sideName(state.player)})${check}`);
  }
  if (!end && viewTurn === state.player && (atEnd() ? !engineToMove : true)) {
    board.enableMoveInput(onMoveInput, viewTurn === 'w' ? COLOR.white : COLOR.black);
  }
  const playerMoves = state.moves.some((m) => m.color === state.player);
  $('take-back').disabled = !playerMoves;
  $('resign').disabled = !inProgress();
  $('offer-draw').disabled = !inProgress();
  $('hint').disabled = !!end || engineToMove;
}

// The person's move on the board shown; from an earlier position it first asks.
function playMove(move) {
  if (!atEnd()) {
    if (!confirm('Play on from this position? The moves after it are lost.')) {
      update(false);
      return;
    }
    truncate(state.view);
  }
  cancelSearches();
  const played = new Chess(endFen()).move(move);
  notice('');
  addMove(played);
}

// Clicks on the board while a move is drawn would reach the moving pieces, not the squares:
// they are kept and played once the board is still. A click (or the end of a drag) on another
// square completes a move, a lone click picks the piece for the next one.
let animations = 0; // counts the animated changes; the latest one replays the clicks
let drawnAnimations = 0;
const heldSquares = [];
let heldFrom = null;

function squareAt(event) {
  const rect = document.elementsFromPoint(event.clientX, event.clientY).find((e) => e.matches('rect[data-square]'));
  return rect ? rect.dataset.square : null;
}

function holdClick(event) {
  const square = squareAt(event);
  if (animations !== drawnAnimations) {
    if (square && heldSquares[heldSquares.length - 1] !== square) heldSquares.push(square);
    event.stopPropagation();
    event.preventDefault();
  } else if (heldFrom && event.type === 'pointerdown') {
    const from = heldFrom;
    heldFrom = null;
    board.removeMarkers(MARKER_TYPE.frame);
    if (square && tryMove(from, square)) {
      event.stopPropagation();
      event.preventDefault();
    }
  }
}

function replayClicks() {
  drawnAnimations = animations;
  const squares = heldSquares.splice(0);
  if (squares.length === 0 || !board.isMoveInputEnabled()) return;
  const from = squares[0];
  if (squares.length >= 2) {
    tryMove(from, squares[1]);
  } else if (new Chess(state.fens[state.view]).moves({ square: from }).length > 0) {
    heldFrom = from;
    board.addMarker(MARKER_TYPE.frame, from);
  }
}

// The person's move from a square to another, if legal there (promotions ask for the piece).
function tryMove(from, to) {
  const moves = new Chess(state.fens[state.view]).moves({ square: from, verbose: true });
  const move = moves.find((m) => m.to === to);
  if (!move || !board.isMoveInputEnabled()) return false;
  if (move.promotion) {
    const asked = generation;
    board.showPromotionDialog(to, move.color === 'w' ? COLOR.white : COLOR.black, (result) => {
      if (asked !== generation) return; // the game changed under the dialog
      if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
        playMove({ from, to, promotion: result.piece.charAt(1) });
      } else {
        update(false);
      }
    });
  } else {
    // After the board's own animation: castling, en passant and the like need the whole
    // position redrawn.
    setTimeout(() => playMove({ from, to }));
  }
  return true;
}

function closePromotionDialog() {
  if (board.isPromotionDialogShown()) board.getExtension(PromotionDialog).setDisplayState('hidden');
}

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      const moves = new Chess(state.fens[state.view]).moves({ square: event.squareFrom, verbose: true });
      board.removeMarkers(MARKER_TYPE.dot);
      for (const move of moves) board.addMarker(MARKER_TYPE.dot, move.to);
      return moves.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeMarkers(MARKER_TYPE.dot);
      // An illegal move goes back and never reaches the engine.
      return tryMove(event.squareFrom, event.squareTo);
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
      board.removeMarkers(MARKER_TYPE.dot);
      return undefined;
    default:
      return undefined;
  }
}

// Typed moves: standard notation ("e4", "Nf3", "exd5", "O-O") or coordinates ("e2e4").
function onTypedMove(event) {
  if (event.key !== 'Enter') return;
  const input = $('move-input');
  const text = input.value.trim();
  if (!text) return;
  const fen = state.fens[state.view];
  if (state.result || turnOf(fen) !== state.player || !board.isMoveInputEnabled()) {
    notice('It is not your move.');
    return;
  }
  let move = null;
  try {
    move = new Chess(fen).move(text);
  } catch {
    const upper = text.length > 1 && /^[nbrqk]/.test(text) ? text[0].toUpperCase() + text.slice(1) : null;
    try {
      move = upper && new Chess(fen).move(upper);
    } catch {
      move = null;
    }
  }
  if (!move) {
    notice(`Not a legal move here: ${text}`);
    return;
  }
  input.value = '';
  playMove({ from: move.from, to: move.to, promotion: move.promotion });
}

function newGame() {
  if (!engineReady) return;
  generation++;
  closePromotionDialog();
  cancelSearches();
  const side = $('side').value;
  state.player = side === 'random' ? (Math.random() < 0.5 ? 'w' : 'b') : side;
  state.level = Number($('level').value);
  state.clock = $('clock').value;
  state.clocks = null;
  if (state.clock !== 'none') {
    const [seconds, inc] = state.clock.split('+').map(Number);
    state.clocks = { w: seconds * 1000, b: seconds * 1000, inc: inc * 1000 };
  }
  startFrom(DEFAULT_POSITION, []);
}

// Starts the game from fen with these moves already played (verbose moves).
function startFrom(fen, moves) {
  state.startFen = fen;
  state.moves = [];
  state.fens = [fen];
  state.scores = [];
  state.result = null;
  state.flipped = false;
  for (const move of moves) {
    state.moves.push(move);
    state.fens.push(move.after);
  }
  state.view = state.moves.length;
  endChess = gameChess();
  state.result = ruleEnd(endChess);
  engine.send('ucinewgame');
  sentOptions = new Map();
  lastStrength = undefined;
  turnStarted = performance.now();
  orient();
  update(false);
}

let orientation = COLOR.white; // the side at the bottom, once the board has turned
function orient() {
  const bottom = (state.flipped ? other(state.player) : state.player) === 'w' ? COLOR.white : COLOR.black;
  if (orientation === bottom) return;
  orientation = bottom;
  if (!turning) turnBoard();
}

let turning = false;
async function turnBoard() {
  turning = true;
  while (board.getOrientation() !== orientation) await board.setOrientation(orientation);
  turning = false;
}

// Takes back the person's last move (and the engine's answer to it, or its search).
function takeBack() {
  let ply = state.moves.length;
  while (ply > 0 && state.moves[ply - 1].color !== state.player) ply--;
  if (ply === 0) return;
  truncate(ply - 1);
  update(false);
}

function resign() {
  if (!inProgress() || !confirm('Resign this game?')) return;
  const winner = other(state.player);
  finish({ text: `You resigned: ${sideName(winner)} wins`, score: winner === 'w' ? '1-0' : '0-1' });
}

// The engine takes a draw late in the game when its last score is level.
function offerDraw() {
  if (!inProgress()) return;
  const score = state.scores.slice(0, state.moves.length + 1).findLast((s) => s !== undefined);
  if (state.moves.length >= DRAW_FROM_PLY && score !== undefined && Math.abs(score) <= DRAW_CP) {
    finish({ text: 'Draw agreed', score: '1/2-1/2' });
  } else {
    notice('Tavik declines the draw.');
  }
}

function hint() {
  if (state.result || !atEnd() || turnOf(endFen()) !== state.player) return;
  cancelSearches('analysis');
  startSearch('hint', state.moves.length);
  notice('Tavik is looking for a hint…');
}

function showHint(answer, fen) {
  if (fen !== endFen()) return;
  const move = new Chess(fen).moves({ verbose: true }).find((m) => uciMove(m) === answer);
  if (!move) return;
  board.removeArrows();
  board.addArrow(ARROW_TYPE.info, move.from, move.to);
  notice(`Hint: ${move.san}`);
}

// A change of a setting that starts a new game: confirmed first when a game is under way.
function onSettingChange(event) {
  if (inProgress() && !confirm('Start a new game with this setting? The game in progress is lost.')) {
    event.target.value = event.target.dataset.value;
    return;
  }
  event.target.dataset.value = event.target.value;
  if (event.target.id === 'level') engine.send('setoption name Clear Hash');
  newGame();
}

// ---- The move list, browsing and the evaluation ----

function showMoves() {
  const list = $('moves');
  const items = [];
  const firstNumber = Number(state.startFen.split(' ')[5]) || 1;
  const blackFirst = turnOf(state.startFen) === 'b';
  state.moves.forEach((move, i) => {
    const ply = i + (blackFirst ? 1 : 0);
    if (ply % 2 === 0 || i === 0) {
      const number = document.createElement('span');
      number.className = 'number';
      number.textContent = `${firstNumber + Math.floor(ply / 2)}.`;
      items.push(number);
      if (ply % 2 === 1) items.push(document.createElement('span'));
    }
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'move';
    button.dataset.ply = String(i + 1);
    button.textContent = move.san;
    if (i + 1 === state.view) button.setAttribute('aria-current', 'true');
    items.push(button);
  });
  if (state.result) {
    const result = document.createElement('span');
    result.className = 'result';
    result.textContent = state.result.score;
    items.push(result);
  }
  list.replaceChildren(...items);
  const current = list.querySelector('[aria-current]');
  if (!current || atEnd()) {
    list.scrollTop = list.scrollHeight;
  } else if (current.offsetTop < list.scrollTop) {
    list.scrollTop = current.offsetTop;
  } else if (current.offsetTop + current.offsetHeight > list.scrollTop + list.clientHeight) {
    list.scrollTop = current.offsetTop + current.offsetHeight - list.clientHeight;
  }
}

function goTo(ply) {
  const target = Math.max(0, Math.min(state.moves.length, ply));
  if (target === state.view) return;
  closePromotionDialog();
  cancelSearches('hint');
  $('lines').replaceChildren();
  state.view = target;
  update(false);
}

function onKey(event) {
  if (event.target.closest('input, textarea, select') || editor) return;
  const steps = { ArrowLeft: state.view - 1, ArrowRight: state.view + 1, Home: 0, End: state.moves.length };
  if (!(event.key in steps)) return;
  event.preventDefault();
  goTo(steps[event.key]);
}

// The evaluation bar and the score graph from White's side, a mate as a full bar.
function showEvaluation() {
  const clamp = (cp) => Math.max(-600, Math.min(600, cp));
  const score = state.scores[state.view];
  const white = score === undefined ? 50 : 50 + clamp(score) / 12;
  $('eval-fill').style.height = `${white}%`;
  $('eval-bar').title = score === undefined ? '' : `${(score / 100).toFixed(2)}`;
  const points = [];
  const n = Math.max(1, state.fens.length - 1);
  state.scores.forEach((s, i) => {
    if (s !== undefined) points.push(`${((i / n) * 300).toFixed(1)},${(40 - clamp(s) / 15).toFixed(1)}`);
  });
  const cursor = ((state.view / n) * 300).toFixed(1);
  $('graph').innerHTML =
    `<line x1="0" y1="40" x2="300" y2="40" class="axis"/>` +
    `<line x1="${cursor}" y1="0" x2="${cursor}" y2="80" class="cursor"/>` +
    (points.length > 1 ? `<polyline points="${points.join(' ')}"/>` : '');
}

function showLines(search) {
  if (search.ply !== state.view) return;
  const items = search.lines.filter(Boolean).map((line) => {
    const item = document.createElement('li');
    item.textContent = `${scoreText(line, search.fen)}  depth ${line.depth}  ${lineSan(line.pv, search.fen).join(' ')}`;
    return item;
  });
  $('lines').replaceChildren(...items);
}

// ---- PGN, FEN and saving ----

function pgnText() {
  const chess = gameChess();
  const lv = level();
  const engineName = `Tavik (${lv.name}${lv.elo ? `, UCI_Elo ${lv.elo}` : ''})`;
  const date = new Date().toISOString().slice(0, 10).replaceAll('-', '.');
  chess.setHeader('Event', 'Game against Tavik');
  chess.setHeader('Site', location.host || 'Tavik web page');
  chess.setHeader('Date', date);
  chess.setHeader('White', state.player === 'w' ? 'Player' : engineName);
  chess.setHeader('Black', state.player === 'b' ? 'Player' : engineName);
  chess.setHeader('Result', state.result ? state.result.score : '*');
  if (state.clocks) chess.setHeader('TimeControl', state.clock);
  if (state.result) chess.setHeader('Termination', state.result.text);
  return chess.pgn();
}

function loadText() {
  const text = $('pgn-text').value.trim();
  if (!text) return;
  let fen = null;
  let moves = [];
  try {
    fen = new Chess(text).fen();
  } catch {
    try {
      const chess = new Chess();
      chess.loadPgn(text);
      moves = chess.history({ verbose: true });
      fen = moves.length > 0 ? moves[0].before : chess.fen();
    } catch (error) {
      notice(`Neither a FEN nor a PGN: ${error.message}`);
      return;
    }
  }
  if (inProgress() && !confirm('Play from this position? The game in progress is lost.')) return;
  generation++;
  closePromotionDialog();
  cancelSearches();
  state.player = turnOf(moves.length > 0 ? moves[moves.length - 1].after : fen);
  $('side').value = state.player;
  $('side').dataset.value = state.player;
  startFrom(fen, moves);
  notice('');
}

function save() {
  try {
    localStorage.setItem(
      GAME_KEY,
      JSON.stringify({
        startFen: state.startFen,
        moves: state.moves.map(uciMove),
        scores: state.scores,
        view: state.view,
        result: state.result,
        player: state.player,
        level: state.level,
        clock: state.clock,
        clocks: state.clocks && { ...state.clocks, w: clockLeft('w'), b: clockLeft('b') },
        flipped: state.flipped,
      }),
    );
  } catch {
    // Private windows may refuse storage: the game simply is not kept.
  }
}

function saveSettings() {
  const settings = {};
  for (const id of ['level', 'side', 'clock', 'multipv']) settings[id] = $(id).value;
  for (const id of ['sounds', 'show-thinking']) settings[id] = $(id).checked;
  try {
    localStorage.setItem(SETTINGS_KEY, JSON.stringify(settings));
  } catch {
    // as above
  }
}

function restoreSettings() {
  let settings = {};
  try {
    settings = JSON.parse(localStorage.getItem(SETTINGS_KEY)) || {};
  } catch {
    settings = {};
  }
  for (const id of ['level', 'side', 'clock', 'multipv']) {
    if (settings[id] !== undefined && [...$(id).options].some((o) => o.value === settings[id])) $(id).value = settings[id];
    $(id).dataset.value = $(id).value;
  }
  for (const id of ['sounds', 'show-thinking']) if (typeof settings[id] === 'boolean') $(id).checked = settings[id];
  $('thinking').hidden = !$('show-thinking').checked;
}

// The saved game, replayed move by move (a damaged record starts a new game).
function restoreGame() {
  let saved = null;
  try {
    saved = JSON.parse(localStorage.getItem(GAME_KEY));
  } catch {
    saved = null;
  }
  if (!saved) {
    newGame();
    return;
  }
  try {
    const chess = new Chess(saved.startFen);
    const moves = saved.moves.map((m) => chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] }));
    state.player = saved.player === 'b' ? 'b' : 'w';
    state.level = LEVELS[saved.level] ? saved.level : DEFAULT_LEVEL;
    state.clock = saved.clock || 'none';
    state.clocks = saved.clocks || null;
    startFrom(saved.startFen, moves);
    state.scores = Array.isArray(saved.scores) ? saved.scores.map((s) => (typeof s === 'number' ? s : undefined)) : [];
    const { result } = saved;
    if (result && typeof result.text === 'string' && typeof result.score === 'string') state.result = result;
    state.view = Math.max(0, Math.min(state.moves.length, Number(saved.view) || 0));
    state.flipped = !!saved.flipped;
    orient();
    update(false);
  } catch {
    newGame();
  }
}

// ---- Position editor ----

function openEditor() {
  if (editor) return;
  if (inProgress() && !confirm('Edit a position? The game in progress is lost.')) return;
  generation++;
  closePromotionDialog();
  cancelSearches();
  board.disableMoveInput();
  editor = new PositionEditor(board, $('palette'), state.fens[state.view]);
  $('edit-turn').value = turnOf(state.fens[state.view]);
  $('editor').hidden = false;
  setStatus('editing', 'Editing: choose a piece, then click squares (again to empty them)');
}

function closeEditor() {
  const fen = editor.fen($('edit-turn').value);
  try {
    new Chess(fen);
  } catch (error) {
    notice(`Not a position to play from: ${error.message}`);
    return;
  }
  editor.close();
  editor = null;
  $('editor').hidden = true;
  notice('');
  state.player = turnOf(fen);
  $('side').value = state.player;
  $('side').dataset.value = state.player;
  startFrom(fen, []);
}

// ---- Wiring ----

for (const [i, lv] of LEVELS.entries()) {
  const option = document.createElement('option');
  option.value = String(i);
  option.textContent = `${i + 1}. ${lv.name} (${lv.elo ? `UCI_Elo ${lv.elo}` : 'no limit'}, ${lv.ms / 1000} s)`;
  $('level').append(option);
}
$('level').value = String(DEFAULT_LEVEL);
restoreSettings();

$('new-game').addEventListener('click', () => {
  if (!inProgress() || confirm('Start a new game? The game in progress is lost.')) newGame();
});
$('take-back').addEventListener('click', takeBack);
$('resign').addEventListener('click', resign);
$('offer-draw').addEventListener('click', offerDraw);
$('hint').addEventListener('click', hint);
$('flip').addEventListener('click', () => {
  state.flipped = !state.flipped;
  orient();
  showClocks();
  save();
});
for (const id of ['level', 'side', 'clock']) $(id).addEventListener('change', onSettingChange);
for (const id of ['level', 'side', 'clock', 'multipv', 'sounds', 'show-thinking']) {
  $(id).addEventListener('change', saveSettings);
}
$('show-thinking').addEventListener('change', () => ($('thinking').hidden = !$('show-thinking').checked));
$('analyse').addEventListener('change', () => nextTurn());
$('multipv').addEventListener('change', () => {
  cancelSearches('analysis');
  nextTurn();
});
$('moves').addEventListener('click', (event) => {
  const ply = event.target.dataset?.ply;
  if (ply) goTo(Number(ply));
});
$('first').addEventListener('click', () => goTo(0));
$('back').addEventListener('click', () => goTo(state.view - 1));
$('forward').addEventListener('click', () => goTo(state.view + 1));
$('last').addEventListener('click', () => goTo(state.moves.length));
document.addEventListener('keydown', onKey);
for (const type of ['pointerdown', 'pointerup']) $('board').addEventListener(type, holdClick, true);
$('move-input').addEventListener('keydown', onTypedMove);
$('pgn-show').addEventListener('click', () => ($('pgn-text').value = pgnText()));
$('pgn-copy').addEventListener('click', async () => {
  $('pgn-text').value = pgnText();
  try {
    await navigator.clipboard.writeText($('pgn-text').value);
    notice('The PGN is copied.');
  } catch {
    $('pgn-text').select();
    notice('Copy the selected PGN with Ctrl+C.');
  }
});
$('pgn-download').addEventListener('click', () => {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([pgnText()], { type: 'application/x-chess-pgn' }));
  link.download = `tavik-${new Date().toISOString().slice(0, 10)}.pgn`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
$('pgn-load').addEventListener('click', loadText);
$('edit').addEventListener('click', openEditor);
$('edit-clear').addEventListener('click', () => editor && editor.setFen('8/8/8/8/8/8/8/8 w - - 0 1'));
$('edit-start').addEventListener('click', () => editor && editor.setFen(DEFAULT_POSITION));
$('edit-done').addEventListener('click', () => editor && closeEditor());
window.addEventListener('beforeunload', (event) => {
  if (inProgress()) event.preventDefault();
});

if (location.protocol !== 'file:') {
  try {
    engine = new Engine(onEngineLine, (message) => setStatus('error', `The engine failed: ${message}`));
    if (!engine.isolated) {
      notice(
        'This server does not send the cross-origin isolation headers, so the engine cannot share ' +
          'memory with the page: it starts afresh for every move, which costs a moment, and ' +
          'remembers nothing of its last search. "make web-serve" sends the headers.',
      );
    }
    engine.send('uci');
  } catch (error) {
    setStatus('error', `The engine cannot start: ${error.message}`);
  }
}
