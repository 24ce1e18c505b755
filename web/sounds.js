// The move and capture sounds: short tones made in the browser, so the page loads no sound files.
let context = null;
let played = 0;

// kind: "move" or "capture".
export function playSound(kind) {
  played++;
  document.body.dataset.sounds = String(played);
  try {
    context ??= new AudioContext();
    const now = context.currentTime;
    const tone = context.createOscillator();
    const gain = context.createGain();
    tone.type = 'triangle';
    tone.frequency.value = kind === 'capture' ? 220 : 520;
    gain.gain.setValueAtTime(0.15, now);
    gain.gain.exponentialRampToValueAtTime(0.001, now + (kind === 'capture' ? 0.18 : 0.08));
    tone.connect(gain).connect(context.destination);
    tone.start(now);
    tone.stop(now + 0.2);
  } catch {
    // No audio here (or not allowed yet): the game goes on in silence.
  }
}
