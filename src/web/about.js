// The about page only shows its label text.

async function initPage() {
    await gLoadRes();
}
