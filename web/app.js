// The page: a game against the engine. chess.js keeps the rules (legal moves, game end), so
// only legal moves are played and sent; cm-chessboard draws the board and takes moves by drag
// or click; the engine answers in its worker (engine.js) over UCI.
import { BORDER_TYPE, COLOR, Chessboard, INPUT_EVENT_TYPE } from './vendor/cm-chessboard/src/Chessboard.js';
import { MARKER_TYPE, Markers } from './vendor/cm-chessboard/src/extensions/markers/Markers.js';
import {
  PROMOTION_DIALOG_RESULT_TYPE,
  PromotionDialog,
} from './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Chess } from './vendor/chess.js/chess.js';
import { Engine } from './engine.js';

const $ = (id) => document.getElementById(id);

const game = new Chess();
let player = 'w'; // the side the person plays, 'w' or 'b'
let engine = null;
let engineReady = false;
// The searches asked of the engine whose "bestmove" has not come yet, oldest first. A search
// the page no longer wants (take back, new game) is marked stale and its answer dropped.
const searches = [];

const board = new Chessboard($('board'), {
  position: game.fen(),
  assetsUrl: './vendor/cm-chessboard/assets/',
  style: { borderType: BORDER_TYPE.frame, animationDuration: 200 },
  extensions: [{ class: Markers }, { class: PromotionDialog }],
});

function setStatus(state, text) {
  document.body.dataset.state = state;
  $('status').textContent = text;
}

const sideName = (color) => (color === 'w' ? 'White' : 'Black');

// The reason the game is over, or null while it goes on.
function gameEnd() {
  if (game.isCheckmate()) return `Checkmate: ${sideName(game.turn() === 'w' ? 'b' : 'w')} wins`;
  if (game.isStalemate()) return 'Draw by stalemate';
  if (game.isThreefoldRepetition()) return 'Draw by threefold repetition';
  if (game.isDrawByFiftyMoves()) return 'Draw by the fifty-move rule';
  if (game.isInsufficientMaterial()) return 'Draw: not enough material to mate';
  return null;
}

function showMoves() {
  const list = $('moves');
  list.replaceChildren();
  const history = game.history();
  for (let i = 0; i < history.length; i += 2) {
    const item = document.createElement('li');
    item.textContent = history.slice(i, i + 2).join(' ');
    list.append(item);
  }
  list.scrollTop = list.scrollHeight;
}

// Shows the position and hands the move to the engine, or to the person once the board has
// finished moving (input during the animation would be lost).
let turns = 0; // counts the calls, so that only the latest one enables the input
async function nextTurn() {
  const turn = ++turns;
  document.body.dataset.fen = game.fen();
  showMoves();
  board.disableMoveInput();
  document.body.dataset.state = 'moving';
  board.removeMarkers(MARKER_TYPE.square);
  const last = game.history({ verbose: true }).pop();
  if (last) for (const square of [last.from, last.to]) board.addMarker(MARKER_TYPE.square, square);
  const end = gameEnd();
  if (!end && game.turn() !== player) askEngine();
  await board.setPosition(game.fen(), true);
  if (turn !== turns) return;
  if (end) {
    setStatus('over', end);
  } else if (game.turn() === player) {
    setStatus('player', `Your move (${sideName(player)})${game.isCheck() ? ': check' : ''}`);
    board.enableMoveInput(onMoveInput, player === 'w' ? COLOR.white : COLOR.black);
  }
}

function onMoveInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted: {
      const moves = game.moves({ square: event.squareFrom, verbose: true });
      board.removeMarkers(MARKER_TYPE.dot);
      for (const move of moves) board.addMarker(MARKER_TYPE.dot, move.to);
      return moves.length > 0;
    }
    case INPUT_EVENT_TYPE.validateMoveInput: {
      board.removeMarkers(MARKER_TYPE.dot);
      const from = event.squareFrom;
      const to = event.squareTo;
      const move = game.moves({ square: from, verbose: true }).find((m) => m.to === to);
      if (!move) return false; // an illegal move goes back and never reaches the engine
      if (move.promotion) {
        board.showPromotionDialog(to, player === 'w' ? COLOR.white : COLOR.black, (result) => {
          if (result.type === PROMOTION_DIALOG_RESULT_TYPE.pieceSelected) {
            playMove({ from, to, promotion: result.piece.charAt(1) });
          } else {
            board.setPosition(game.fen(), true);
          }
        });
      } else {
        // After the board's own animation: castling, en passant and the like need the whole
        // position redrawn.
        setTimeout(() => playMove({ from, to }));
      }
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputCanceled:
      board.removeMarkers(MARKER_TYPE.dot);
      return undefined;
    default:
      return undefined;
  }
}

function playMove(move) {
  game.move(move);
  nextTurn();
}

const uciMove = (move) => move.from + move.to + (move.promotion || '');

function askEngine() {
  setStatus('engine', 'Tavik is thinking…');
  const moves = game.history({ verbose: true }).map(uciMove);
  searches.push({ stale: false, thought: false });
  engine.send(`setoption name UCI_LimitStrength value ${$('limit').checked}`);
  const elo = Math.min(2400, Math.max(1200, Number($('elo').value) || 1500));
  engine.send(`setoption name UCI_Elo value ${elo}`);
  engine.send(moves.length > 0 ? `position startpos moves ${moves.join(' ')}` : 'position startpos');
  engine.send(`go movetime ${$('movetime').value}`);
}

// Drops the answer of the search under way, if any.
function cancelSearch() {
  if (searches.some((search) => !search.stale)) engine.send('stop');
  for (const search of searches) search.stale = true;
}

// "info ... depth D ... score cp S | mate M ... pv m1 m2 ...": depth, score from White's side,
// and the line in standard notation.
function showThinking(words) {
  const depth = words[words.indexOf('depth') + 1];
  const scoreAt = words.indexOf('score');
  const pvAt = words.indexOf('pv');
  if (words.indexOf('depth') < 0 || scoreAt < 0 || pvAt < 0) return false;
  const sign = game.turn() === 'w' ? 1 : -1;
  const value = sign * Number(words[scoreAt + 2]);
  const score =
    words[scoreAt + 1] === 'mate'
      ? `${value < 0 ? '-' : ''}M${Math.abs(value)}`
      : `${value >= 0 ? '+' : ''}${(value / 100).toFixed(2)}`;
  const line = new Chess(game.fen());
  const san = [];
  for (const word of words.slice(pvAt + 1)) {
    try {
      san.push(line.move({ from: word.slice(0, 2), to: word.slice(2, 4), promotion: word[4] }).san);
    } catch {
      break;
    }
  }
  $('thinking').textContent = `depth ${depth}  score ${score}  ${san.join(' ')}`;
  return true;
}

function onEngineLine(line) {
  const words = line.trim().split(/\s+/);
  if (words.includes('uciok')) {
    engine.send('isready');
  } else if (words[0] === 'readyok' && !engineReady) {
    engineReady = true;
    newGame();
  } else if (words[0] === 'info' && searches.length > 0 && !searches[0].stale) {
    if (showThinking(words)) searches[0].thought = true;
  } else if (words[0] === 'bestmove') {
    const search = searches.shift();
    if (!search || search.stale) return;
    const answer = words[1] || '';
    try {
      game.move({ from: answer.slice(0, 2), to: answer.slice(2, 4), promotion: answer[4] });
    } catch {
      setStatus('error', `Tavik answered with an illegal move: ${answer}`);
      return;
    }
    if (!search.thought) $('thinking').textContent = 'book move';
    nextTurn();
  }
}

function newGame() {
  if (!engineReady) return;
  cancelSearch();
  player = $('side').value;
  game.reset();
  board.setOrientation(player === 'w' ? COLOR.white : COLOR.black);
  $('thinking').textContent = '–';
  engine.send('ucinewgame');
  nextTurn();
}

// Takes back the person's last move (and the engine's answer to it, or its search).
function takeBack() {
  if (!engineReady || !game.history().some((_, i) => (i % 2 === 0) === (player === 'w'))) return;
  cancelSearch();
  do game.undo();
  while (game.turn() !== player);
  nextTurn();
}

$('new-game').addEventListener('click', newGame);
$('take-back').addEventListener('click', takeBack);
$('side').addEventListener('change', newGame);

try {
  engine = new Engine(onEngineLine, (message) => setStatus('error', `The engine failed: ${message}`));
  engine.send('uci');
} catch (error) {
  setStatus('error', `The engine cannot start: ${error.message}`);
}
