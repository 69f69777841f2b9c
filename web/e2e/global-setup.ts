import { startServers } from './servers';

export default async function globalSetup() {
  const servers = await startServers();
  process.env.E2E_APP_URL = servers.appUrl;
  process.env.E2E_STANDIN_URL = servers.standinUrl;
  process.env.E2E_VIA = servers.via;
  console.log(`e2e: client at ${servers.appUrl} through the ${servers.via}, stand-in at ${servers.standinUrl}`);
  return () => servers.stop();
}
