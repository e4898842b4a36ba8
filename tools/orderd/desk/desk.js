// The order desk's list keeps itself current: every two seconds it asks for the orders its
// filters select and shows them, new waiting orders among them, without reloading the page.
// Every text goes in as text (textContent), never as markup.
'use strict';
(function () {
  const table = document.getElementById('orders');
  if (!table || !table.dataset.api) return;
  const body = table.tBodies[0];
  const columns = ['id', 'received', 'name', 'email', 'product', 'total', 'status'];

  function row(order) {
    const tr = document.createElement('tr');
    tr.className = 'order status-' + order.status;
    tr.dataset.id = String(order.id);
    for (const column of columns) {
      const td = document.createElement('td');
      td.className = column;
      if (column === 'id') {
        const link = document.createElement('a');
        link.href = '/orders/' + encodeURIComponent(String(order.id));
        link.textContent = String(order.id);
        td.appendChild(link);
      } else {
        td.textContent = String(order[column]);
      }
      tr.appendChild(td);
    }
    return tr;
  }

  async function refresh() {
    try {
      const reply = await fetch(table.dataset.api, { credentials: 'same-origin', headers: { Accept: 'application/json' } });
      if (reply.status === 401) {
        window.location.assign('/login');
        return;
      }
      if (!reply.ok) return;
      const list = await reply.json();
      body.replaceChildren(...list.orders.map(row));
    } catch (e) {
      // The server is away for a moment: the next round asks again.
    }
  }

  window.setInterval(refresh, 2000);
})();
