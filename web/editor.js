// The position editor: a palette of pieces and the board, where a click puts the chosen piece
// on a square (or takes it off when it is already there); the position read back as a FEN,
// with the castling rights its kings and rooks still allow.
import { POINTER_EVENTS } from './vendor/cm-chessboard/src/Chessboard.js';

const PIECES = [
  ['wk', '♔', 'White king'], ['wq', '♕', 'White queen'], ['wr', '♖', 'White rook'],
  ['wb', '♗', 'White bishop'], ['wn', '♘', 'White knight'], ['wp', '♙', 'White pawn'],
  ['bk', '♚', 'Black king'], ['bq', '♛', 'Black queen'], ['br', '♜', 'Black rook'],
  ['bb', '♝', 'Black bishop'], ['bn', '♞', 'Black knight'], ['bp', '♟', 'Black pawn'],
  ['', '✕', 'Empty square'],
];

export class PositionEditor {
  constructor(board, palette, fen) {
    this.board = board;
    this.palette = palette;
    this.piece = 'wp';
    const buttons = PIECES.map(([piece, glyph, name]) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = glyph;
      button.dataset.piece = piece;
      button.setAttribute('role', 'radio');
      button.setAttribute('aria-label', name);
      button.setAttribute('aria-checked', String(piece === this.piece));
      button.addEventListener('click', () => {
        this.piece = piece;
        for (const b of buttons) b.setAttribute('aria-checked', String(b === button));
      });
      return button;
    });
    palette.replaceChildren(...buttons);
    this.setFen(fen);
    board.enableSquareSelect(POINTER_EVENTS.pointerdown, (event) => this.onSquare(event.square));
  }

  onSquare(square) {
    if (!square) return;
    const piece = this.board.getPiece(square) === this.piece ? undefined : this.piece || undefined;
    this.board.setPiece(square, piece);
  }

  setFen(fen) {
    this.board.setPosition(fen);
  }

  fen(turn) {
    const at = (square) => this.board.getPiece(square);
    let castling = '';
    if (at('e1') === 'wk' && at('h1') === 'wr') castling += 'K';
    if (at('e1') === 'wk' && at('a1') === 'wr') castling += 'Q';
    if (at('e8') === 'bk' && at('h8') === 'br') castling += 'k';
    if (at('e8') === 'bk' && at('a8') === 'br') castling += 'q';
    return `${this.board.getPosition()} ${turn} ${castling || '-'} - 0 1`;
  }

  close() {
    this.board.disableSquareSelect(POINTER_EVENTS.pointerdown);
    this.palette.replaceChildren();
  }
}
