// The page's address: the program's arguments read from it (the screen
// saver's star count, ?etoiles=200, and a fit to open on CALCULER,
// ?cote=45&alesage=H7&arbre=p6), and "Copier le lien", which copies the
// address of the fit on the screen or shows it to copy by hand.
import { $, web } from './run_state.js';
import { canvas, say } from './view.js';

// The program's arguments: the star count, then size, bore and shaft, then a
// mini-Maxi search's bounds and grade gap (?cote=30&jeumin=20&jeumax=40, with
// alesage or arbre fixed, ecart=1); the empty ones at the end left out.
export function programArguments() {
  const query = new URLSearchParams(window.location.search);
  const stars = query.get('etoiles');
  const out = [stars !== null && /^[0-9]{1,3}$/.test(stars) ? stars : ''];
  for (const name of ['cote', 'alesage', 'arbre', 'jeumin', 'jeumax', 'ecart']) {
    const value = query.get(name);
    out.push(value === null ? '' : value.slice(0, 16));
  }
  while (out.length > 0 && out[out.length - 1] === '') out.pop();
  return out;
}

// The fit on the screen as the page's address: ?cote=30&alesage=H7&arbre=e8
// (the star count kept).
function fitAddress() {
  const [size, bore, shaft] = web().callText('fw_web_fit_on_screen', []).split('\n');
  const address = new URL(window.location.href);
  const query = new URLSearchParams();
  const stars = address.searchParams.get('etoiles');
  if (stars !== null) query.set('etoiles', stars);
  query.set('cote', size);
  if (bore) query.set('alesage', bore);
  if (shaft) query.set('arbre', shaft);
  address.search = query.toString();
  address.hash = '';
  return address.href;
}

$('share').addEventListener('click', async () => {
  const address = fitAddress();
  const clipboard = navigator.clipboard && navigator.clipboard.writeText ? navigator.clipboard : null;
  const copied = clipboard ? clipboard.writeText(address) : Promise.reject(new Error('no clipboard'));
  canvas.focus();
  try {
    await copied;
  } catch (e) {
    window.prompt('Adresse de l\'ajustement affiché :', address);
    return;
  }
  say(`Adresse copiée : ${address}`, 5000);
});
