// placeholder until the shared allocation counter lands
